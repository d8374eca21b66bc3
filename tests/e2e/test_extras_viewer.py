"""Read BHR.TXT: the document viewer's pages, PgDn and PgUp between them, and Esc back to
the main screen."""

import os

import tmux_harness
from standins.recording import EXTRAS, at, write_settings
from tmux_harness import LauncherCase

HEADER = " " * 31 + "-*BHR.TXT*-"
PROMPT = " " * 13 + "Use Page Up/Page Down to navigate, and ESC to quit"
# First and last line of each page.
PAGES = [(1, 23), (24, 47), (48, 70), (71, 93), (94, 116), (117, 139), (140, 162),
         (163, 185), (186, 208)]


def doc_line(n):
    return "Line %03d of the manual" % n


def visible(screen):
    """What the user sees of a screen: every character with its background, and the
    foreground of every character that is not blank."""
    return [[(c.char, c.bg, c.fg if c.char.strip() else None) for c in row]
            for row in screen.grid]


class ExtrasViewer(LauncherCase):
    def setUp(self):
        super().setUp()
        # 230 lines: lines 209 and later are never shown.
        with open(os.path.join(self.dir, "bhr.txt"), "wb") as f:
            f.write("".join(doc_line(n) + "\r\n" for n in range(1, 231)).encode())
        write_settings(self.dir, at(EXTRAS, 1))

    def expected_page(self, page):
        """The 25 rows of a page as the user sees them."""
        first, last = PAGES[page - 1]
        rows = [HEADER] if page == 1 else []
        rows += [doc_line(n) for n in range(first, last + 1)]
        rows += [""] * (24 - len(rows)) + [PROMPT]
        return rows

    def wait_page(self, session, page):
        expected = self.expected_page(page)
        try:
            return session.wait_for(lambda s: [r.rstrip() for r in s.rows] == expected)
        except AssertionError as e:
            self.fail("page %d never came: %s" % (page, e))

    def test_paging(self):
        session, _ = self.launch_main()
        session.send("Enter")
        first = self.wait_page(session, 1)
        self.assertEqual(first.fg_row(1)[31:42], "f" * 11)
        self.assertEqual(first.fg_row(2)[:22], "e" * 22)
        self.assertEqual(first.fg_row(25)[13:63], "f" * 50)
        self.assertEqual(set(first.bg_row(12)), {"5"})

        # Keys go in one after the other; each step waits for the page it leads to.
        # PgUp on page 1 and PgDn on page 9 change nothing: the viewer goes on waiting.
        steps = [
            (["PageUp", "PageDown"], 2),
            (["PageDown"] * 7, 9),
            (["PageDown", "PageUp"], 8),
            (["PageUp"] * 6, 2),
            (["PageUp"], 1),
        ]
        for keys, page in steps:
            session.send(*keys)
            screen = self.wait_page(session, page)
        # Back on page 1 exactly as at the start, header included.
        self.assertEqual(visible(screen), visible(first))

        screen = session.press("PageDown", "Escape")
        screen = session.wait_for("*EXTRA BHR STUFF*")
        self.assertIn("BRASSHOLLOWRUN STARTUP", screen.row(1))
        self.assertFalse(screen.contains("-*BHR.TXT*-"), screen.dump())
        self.assertIsNone(session.exit_code())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    tmux_harness.main()
