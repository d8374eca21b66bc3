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
