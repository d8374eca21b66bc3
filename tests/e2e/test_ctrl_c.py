"""Ctrl-C ends the launcher at once: "^C", exit code 255, nothing saved, terminal back."""

import tmux_harness
from tmux_harness import LauncherCase


class CtrlC(LauncherCase):
    def test_ctrl_c_saves_nothing(self):
        # Keys pressed before Ctrl-C: they change the settings in memory only.
        cases = [["Right", "Down"], ["Space", "Right", "Down"], []]
        for keys in cases:
            with self.subTest(keys=keys):
                self.new_game_dir()
                session, _ = self.launch_main()
                session.press("Left", "Escape")
                self.assertEqual(session.wait_exit(), 0)
                session.close()
                saved = self.read("bhrstart.cfg")

                session, _ = self.launch_main()
                session.press(*keys)
                session.send("C-c")
                self.assertEqual(session.wait_exit(), 255)
                self.assertEqual(self.read("bhrstart.cfg"), saved)
                screen = session.settle()
                self.assertTrue(screen.contains("^C"), screen.dump())
                self.assertTerminalRestored(session)


if __name__ == "__main__":
    tmux_harness.main()
