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


def wrapped_rows(text, width=76):
    """A text as a notice shows it: a row wider than the box goes on below, broken at its last
    blank that fits (the blank dropped), or cut at the width where it has none."""
    rows = []
    while len(text) > width:
        cut = text.rfind(" ", 0, width + 1)
        if cut <= 0:
            rows.append(text[:width])
            text = text[width:]
        else:
            rows.append(text[:cut])
            text = text[cut:].lstrip(" ")
    return rows + [text]


def engine_rows(name, path):
    """The rows that name the engine a port's line goes to, in F9's notice and in the notice
    before the launch: one text, wrapped as the notice wraps it."""
    return wrapped_rows("Engine: %s (%s) (F8 to change)" % (name, path))


def f9_rows(engine, line, changes=(), iwad=None):
    """The rows of F9's notice for a line that an engine receives: the rows that name the
    engine (and, for a port, the IWAD it plays), the line cut at the box width, the rows of
    what was changed for the engine, the length."""
    rows = list(engine) + ([iwad] if iwad else []) + [""] + [
        line[at:at + 76] for at in range(0, len(line), 76)]
    if changes:
        rows += [""] + list(changes)
    return rows + ["", "Length: %d characters" % len(line)]


# The IWAD a port is told when the game directory has none: Debian's Freedoom, where the ports
# look after it (the XDG data folders); the engine tests need the package.
SYSTEM_IWAD = "/usr/share/games/doom/freedoom1.wad"
# The ports that play in a mode of their own unless told the game's compatibility level.
COMPLEVEL_PORTS = ("dsda-doom", "woof")


def port_told(port, iwad=SYSTEM_IWAD, kind="Freedoom: Phase 1", joining=False):
    """What a port is told of the IWAD it plays: the arguments before the rest of its line,
    F9's IWAD row, and the change rows that come first (the compatibility level of dsda-doom
    and woof, which a joining player is not given: the host's game decides)."""
    args, changes = ["-iwad", iwad], []
    if port in COMPLEVEL_PORTS and not joining:
        level, plays = (2, "DOOM") if kind == "DOOM" else (3, "The Ultimate DOOM")
        changes.append("complevel %d: plays as %s" % (level, plays))
        args += ["-complevel", str(level)]
    return args, "IWAD: %s, %s" % (iwad, kind), changes
