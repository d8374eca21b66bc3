"""A launcher ended from outside (SIGTERM, SIGHUP) still gives the terminal back."""

import os
import signal

import tmux_harness
from tmux_harness import LauncherCase


class Signals(LauncherCase):
    def test_terminal_restored_after_termination_signals(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                self.new_game_dir()
                session, _ = self.launch_main()
                session.press("Right")
                pid = session.launcher_pid()
                self.assertIsNotNone(pid, "launcher process not found")
                os.kill(pid, sig)
                session.wait_exit()
                self.assertTerminalRestored(session)


if __name__ == "__main__":
    tmux_harness.main()
