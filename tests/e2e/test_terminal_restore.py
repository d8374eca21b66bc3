"""The terminal is given back on every way out: its own modes (icanon, echo, and the rest as
before the launcher), the cursor shown, the keypad in its normal mode, no alternate screen,
and the cursor at the start of a clean line for the shell's prompt, below the last screen and
below the closing line ("^C", the report line) where there is one."""

import os
import signal

import tmux_harness
from tmux_harness import LauncherCase


# Choose mode in the EXTRA BHR STUFF window on its first item, "Read BHR.TXT".
VIEWER_ITEM = {"currentWindow": "9", "moveMode": "0"}

# (name, settings changes or None for a first start, main screen expected, how it ends,
#  exit code, text the last screen shows). How it ends: keys to press, or a signal.
CASES = [
    ("Esc", None, True, ["Escape"], 0, "BYE!"),
    ("e", None, True, ["e"], 0, "BYE!"),
    ("e in Choose mode", {"moveMode": "0"}, True, ["Down", "e"], 0, "BYE!"),
    ("Ctrl-C", None, True, ["Right", "C-c"], 255, "^C"),
    ("Ctrl-C in Choose mode", {"moveMode": "0"}, True, ["C-c"], 255, "^C"),
    ("SIGTERM", None, True, signal.SIGTERM, 128 + signal.SIGTERM, None),
    ("SIGHUP", None, True, signal.SIGHUP, 128 + signal.SIGHUP, None),
    ("SIGINT", None, True, signal.SIGINT, 255, "^C"),
    ("error 106 from a bad settings file", {"windowX3": "abc"}, False, [], 106, "Runtime error 106 at "),
    ("error 2 from the viewer without bhr.txt", VIEWER_ITEM, True, ["Enter"], 2,
     "Runtime error 002 at "),
    ("Ctrl-C in the help page", None, True, ["F1", "C-c"], 255, "^C"),
]


class Restore(LauncherCase):
    def test_every_way_out_gives_the_terminal_back(self):
        for name, changes, main_screen, end, code, shown in CASES:
            with self.subTest(case=name):
                self.new_game_dir()
                if changes is not None:
                    with open(self.path("bhrstart.cfg"), "wb") as f:
                        f.write(tmux_harness.settings_bytes(changes))
                if main_screen:
                    session, _ = self.launch_main()
                else:
                    session = self.launch()
                if isinstance(end, list):
                    for key in end:
                        session.send(key)
                        if session.exit_code() is None:
                            session.settle()
                else:
                    os.kill(session.launcher_pid(), end)
                self.assertEqual(session.wait_exit(), code)
                screen = session.settle()
                if shown is not None:
                    self.assertIn(shown, "".join(screen.rows), screen.dump())
                column, row = screen.cursor
                self.assertEqual(column, 1, "prompt not at a line's start:\n" + screen.dump())
                self.assertEqual("".join(screen.rows[row - 1:]).strip(), "",
                                 "prompt not on a clean line:\n" + screen.dump())
                if shown in ("^C", "Runtime error 106 at ", "Runtime error 002 at "):
                    self.assertTrue(screen.row(row - 1).startswith(shown), screen.dump())
                self.assertTerminalRestored(session)
                flags = session.tmux("display-message", "-p", "-t", "bhr",
                                     "#{cursor_flag} #{keypad_cursor_flag} #{keypad_flag} "
                                     "#{alternate_on}").split()
                self.assertEqual(flags, ["1", "0", "0", "0"],
                                 "cursor shown, keypad modes off, no alternate screen")
                session.close()


if __name__ == "__main__":
    tmux_harness.main()
