"""Leaving with Esc or "e": the settings are saved, the " BYE!" notice stays on the
terminal, and the terminal is given back as it was."""

import tmux_harness
from tmux_harness import LauncherCase

BYE_BOX = ["┌──────╖", "│ BYE! ║", "╘══════╝"]


class Exit(LauncherCase):
    def test_moved_map_is_saved_and_bye_notice_stays(self):
        for exit_key in ("Escape", "e"):
            with self.subTest(exit_key=exit_key):
                self.new_game_dir()
                session, _ = self.launch_main()
                screen = session.press("Right", "Right")
                # Map now stands two columns further right.
                self.assertEqual(screen.text(31, 10, 5), "┌────", screen.dump())
                session.press(exit_key)
                self.assertEqual(session.wait_exit(), 0)

                self.assertStartSettings("bhrstart.cfg", {"windowX1": "31"})
                self.assertStartSettings("Bhrstart.bak")

                screen = session.settle()
                for i, line in enumerate(BYE_BOX):
                    self.assertEqual(screen.text(35, 11 + i, len(line)), line, screen.dump())
                self.assertEqual(screen.fg_row(12)[36:40], "eeee")  # "BYE!" in yellow
                self.assertEqual(screen.bg_row(12)[34:42], "1" * 8)   # on a blue box
                others = [r for n, r in enumerate(screen.rows, 1) if n not in (11, 12, 13)]
                self.assertEqual(set("".join(others)), {" "}, screen.dump())
                self.assertEqual(screen.cursor, (1, 24))
                self.assertTerminalRestored(session)

    def test_capital_e_does_not_exit(self):
        session, _ = self.launch_main()
        session.press("E", "Right")
        self.assertIsNone(session.exit_code())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertStartSettings("bhrstart.cfg", {"windowX1": "30"})


if __name__ == "__main__":
    tmux_harness.main()
