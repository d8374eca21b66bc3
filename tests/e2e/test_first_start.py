"""The very first start in an empty game directory, in a real terminal."""

import os
import re

import tmux_harness
from tmux_harness import LauncherCase

TITLE_ROW = ("┌" + "─" * 26 + "*BRASSHOLLOWRUN STARTUP*" + "─" * 3 + "v1.1" + "─" * 3
             + "*Morwenglas*" + "─" * 5 + "╖ ")
TITLE_FOREGROUND = "9" * 27 + "b" + "f" * 22 + "b" + "9" * 3 + "b" * 4 + "9" * 21
PROMPT = "Press Spacebar to toggle between Window-Move and Choose mode"

# Title, dashes each side of it, and default place of every window.
WINDOWS = [
    ("MAP", 8, 29, 10), ("MODEM/SERIAL", 3, 55, 19), ("COM PORT", 2, 59, 14),
    ("BHR PATCHES", 0, 57, 8), ("CONNECT TYPE", 1, 51, 3), ("# OF PLAYERS", 0, 32, 2),
    ("GAME TYPE", 3, 10, 3), ("MISC OPTIONS", 3, 3, 8), ("EXTRA BHR STUFF", 2, 3, 17),
]


class FirstStart(LauncherCase):
    def test_main_screen_in_window_move_mode(self):
        session, screen = self.launch_main()
        self.assertEqual(screen.row(1), TITLE_ROW, screen.dump())
        self.assertEqual(screen.bg_row(1), "1" * 80)
        self.assertEqual(screen.fg_row(1)[:79], TITLE_FOREGROUND)

        for title, dashes, x, y in WINDOWS:
            with self.subTest(window=title):
                top = "┌" + "─" * dashes + "*" + title + "*" + "─" * dashes + "╖"
                self.assertEqual(screen.text(x, y, len(top)), top, screen.dump())
                # Map is active: its frame is yellow, every other one light blue.
                self.assertEqual(screen.fg_row(y)[x - 1], "e" if title == "MAP" else "9")

        self.assertEqual(screen.text(10, 25, len(PROMPT)), PROMPT, screen.dump())
        self.assertEqual(screen.fg_row(25)[9:9 + len(PROMPT)], "f" * len(PROMPT))
        self.assertEqual(screen.bg_row(25)[9:9 + len(PROMPT)], "0" * len(PROMPT))

        # The backup and the first settings file both hold the start values.
        self.assertStartSettings("Bhrstart.bak")
        self.assertStartSettings("bhrstart.cfg")
        self.assertTrue(os.path.exists(self.path("chstr")))
        self.assertIsNone(session.exit_code(), "launcher ended without a key")

    def test_without_a_working_command_interpreter_stops_with_error_2(self):
        # COMSPEC names nothing, so the first settings file is never copied and the load
        # finds no file. One line on standard error says why.
        comspec = os.path.join(self.dir, "nowhere", "COMMAND.COM")
        session = self.launch(comspec=comspec)
        self.assertEqual(session.wait_exit(), 2)
        screen = session.settle()
        self.assertTrue(any(re.fullmatch(r"Runtime error 002 at [0-9A-F]{4}:[0-9A-F]{4}\.\s*", r)
                            for r in screen.rows), screen.dump())
        line = ("bhrstart: cannot make bhrstart.cfg: COMSPEC=%s: No such file or directory"
                % comspec)
        after = "".join(screen.rows).split("Runtime error 002", 1)[1]
        self.assertIn(line, re.sub(r"\s+", " ", after[after.index("bhrstart:"):]), screen.dump())
        self.assertFalse(os.path.exists(self.path("bhrstart.cfg")))
        self.assertTerminalRestored(session)


if __name__ == "__main__":
    tmux_harness.main()
