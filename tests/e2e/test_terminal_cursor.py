"""The terminal's cursor is hidden while the launcher shows its screens (it would only stand on
the last cell drawn) and shows at the typing place while a value is typed; every way out
shows it again."""

import os
import signal

import tmux_harness
from tmux_harness import LauncherCase

# Choose mode on the Timer item of MISC OPTIONS, whose window stands at column 3, row 8.
ON_TIMER = {"moveMode": "0", "currentWindow": "8", "windowItem8": "2", "currentItem": "2"}
TIMER_FIELD = (14, 10)


class Cursor(LauncherCase):
    def start(self, changes):
        with open(self.path("bhrstart.cfg"), "wb") as f:
            f.write(tmux_harness.settings_bytes(changes))
        session, screen = self.launch_main()
        return session, screen

    def shown(self, session):
        return session.tmux("display-message", "-p", "-t", "bhr", "#{cursor_flag}").strip() == "1"

    def test_hidden_on_the_screens_shown_while_a_number_is_typed(self):
        session, screen = self.start(ON_TIMER)
        self.assertFalse(self.shown(session), "cursor shown on the main screen:\n" + screen.dump())
        session.press("F1")  # the help page
        self.assertFalse(self.shown(session), "cursor shown on the help page")
        session.press("z")  # back from it; the key does nothing more
        screen = session.press("Enter")
        self.assertTrue(self.shown(session), "no cursor at the timer's field")
        self.assertEqual(screen.cursor, TIMER_FIELD)
        screen = session.press("4")
        self.assertEqual(screen.cursor, (TIMER_FIELD[0] + 1, TIMER_FIELD[1]))
        self.assertTrue(self.shown(session))
        screen = session.press("Enter")
        self.assertFalse(self.shown(session), "cursor still shown after the number")
        self.assertEqual(screen.text(14, 10, 2), "4 ", screen.dump())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTrue(self.shown(session), "cursor left hidden after the end")
        self.assertTerminalRestored(session)

    def save_into_a_directory(self, session):
        os.remove(self.path("bhrstart.cfg"))
        os.mkdir(self.path("bhrstart.cfg"))
        session.press("s")

    def test_shown_again_on_every_way_out(self):
        ends = [
            ("Ctrl-C", lambda session: session.send("C-c"), 255),
            ("SIGTERM", lambda session: os.kill(session.launcher_pid(), signal.SIGTERM),
             128 + signal.SIGTERM),
            # A save that finds a directory where the settings file was: the fatal stop.
            ("fatal stop", self.save_into_a_directory, 5),
        ]
        for name, end, code in ends:
            with self.subTest(end=name):
                self.new_game_dir()
                session, _ = self.start(ON_TIMER)
                self.assertFalse(self.shown(session))
                end(session)
                self.assertEqual(session.wait_exit(), code)
                self.assertTrue(self.shown(session), "cursor left hidden")
                self.assertTerminalRestored(session)
                session.close()


if __name__ == "__main__":
    tmux_harness.main()
