"""The notice boxes of the installation steps, as the user sees them."""

# Where each notice's box stands on rows 10 to 12 (the longest ending first): its text
# fills the inside of the box exactly.
NOTICE_COLUMNS = [(" was not created", 27), (" already exists", 28), (" created", 32)]


def notice_rows(text):
    """The three rows of the box around `text`, and the column where they start."""
    column = next(c for words, c in NOTICE_COLUMNS if text.endswith(words))
    return column, ["┌" + "─" * len(text) + "╖", "│" + text + "║",
                    "╘" + "═" * len(text) + "╝"]


def shown_notice(screen, text):
    """The rows that stand where the box around `text` belongs."""
    column, rows = notice_rows(text)
    return [screen.text(column, row, len(rows[0])) for row in (10, 11, 12)]


def framed_notice(rows):
    """A framed notice of several rows as the launcher centres it on the screen: its first
    column, its top row and the screen rows of the box, frame included."""
    inner = min(max(len(r) for r in rows), 76) + 2
    column = (80 - inner - 2) // 2 + 1
    top = (25 - len(rows) - 2) // 2 + 1
    box = (["┌" + "─" * inner + "╖"] + ["│ " + r[:76].ljust(inner - 2) + " ║" for r in rows]
           + ["╘" + "═" * inner + "╝"])
    return column, top, box


def shown_framed_notice(screen, rows):
    """The screen rows where the framed notice of `rows` belongs."""
    column, top, box = framed_notice(rows)
    return [screen.text(column, top + n, len(box[0])) for n in range(len(box))]


def engine_rows(name, path):
    """The rows that name the engine a port's line goes to, in F9's notice and in the notice
    before the launch: one text, cut at the box width."""
    text = "Engine: %s (%s) (F8 to change)" % (name, path)
    return [text[at:at + 76] for at in range(0, len(text), 76)]


def f9_rows(engine, line, changes=()):
    """The rows of F9's notice for a line that an engine receives: the rows that name the
    engine, the line cut at the box width, the rows of what was changed for the engine, the
    length."""
    rows = list(engine) + [""] + [line[at:at + 76] for at in range(0, len(line), 76)]
    if changes:
        rows += [""] + list(changes)
    return rows + ["", "Length: %d characters" % len(line)]
