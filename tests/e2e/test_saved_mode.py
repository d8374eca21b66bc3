"""The next start continues where the last one left: mode, window and item."""

import tmux_harness
from tmux_harness import LauncherCase

PROMPT = "Press Spacebar to toggle between Window-Move and Choose mode"


def hint_line(screen):
    return screen.text(7, 25, 67).rstrip()


class SavedMode(LauncherCase):
    def test_choose_mode_window_and_item_survive_a_restart(self):
        # Each case: keys pressed in Choose mode before Esc, and the hint shown after it
        # and again after the restart.
        cases = [
            ([], "Choose which episode and level to start on."),
            (["Right", "Down"], "This is for if your victim is dialing you."),
            (["Left", "Down", "Down"], "IMPORTANT: YOU MUST DO THIS ONCE TO HAVE BHR SPRITES!"),
        ]
        for keys, hint in cases:
            with self.subTest(keys=keys):
                self.new_game_dir()
                session, _ = self.launch_main()
                screen = session.press("Space", *keys)
                self.assertEqual(hint_line(screen), hint, screen.dump())
                session.press("Escape")
                self.assertEqual(session.wait_exit(), 0)
                session.close()

                session, screen = self.launch_main()
                screen = session.wait_for(lambda s: hint_line(s) == hint)
                self.assertNotIn(PROMPT, screen.row(25))
                session.press("Escape")
                self.assertEqual(session.wait_exit(), 0)

    def test_window_move_mode_after_space_twice(self):
        session, _ = self.launch_main()
        session.press("Space", "Space", "Escape")
        self.assertEqual(session.wait_exit(), 0)
        session.close()
        session, screen = self.launch_main()
        self.assertEqual(screen.text(10, 25, len(PROMPT)), PROMPT, screen.dump())


if __name__ == "__main__":
    tmux_harness.main()
