"""Ctrl-C ends the launcher at once: "^C", exit code 255, nothing saved, terminal back; also
during the start, before the first screen, whatever the launcher waits for then."""

import os
import time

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

    def test_ctrl_c_during_the_start(self):
        """Before the first screen: a start-up copy through a COMSPEC interpreter that takes
        long. (A settings file that is a pipe nobody reads no longer makes the start wait: it
        is refused at once, see test_terminal_files.py.)"""
        def slow_interpreter():
            slow = os.path.join(self.dir, "slow")
            with open(slow, "w") as f:
                f.write("#!/bin/sh\necho $$ > started\nsleep 60\n")
            os.chmod(slow, 0o755)
            return slow, "started"

        for name, arrange in (("a slow start-up copy", slow_interpreter),):
            with self.subTest(case=name):
                self.new_game_dir()
                comspec, waiting = arrange()
                session = self.launch(comspec=comspec)
                deadline = time.monotonic() + 10
                while not os.path.exists(self.path(waiting)) or session.launcher_pid() is None:
                    self.assertLess(time.monotonic(), deadline, "the start never began")
                    time.sleep(0.05)
                time.sleep(0.5)  # the launcher waits now
                self.assertIsNone(session.exit_code())
                # The interpreter and the program it runs.
                started = [int(self.read("started"))] if comspec else []
                started += [p for pid in started for p in tmux_harness.child_pids(pid)]
                session.send("C-c")
                self.assertEqual(session.wait_exit(), 255)
                screen = session.settle()
                self.assertTrue(screen.contains("^C"), screen.dump())
                self.assertFalse(screen.contains("BRASSHOLLOWRUN"), screen.dump())
                self.assertFalse(self.exists("bhrstart.cfg"))
                self.assertEqual([n for n in os.listdir(self.dir) if n.startswith(".")], [])
                self.assertEqual(len(started), 2 if comspec else 0)
                self.assertEqual([pid for pid in started if tmux_harness.alive(pid)], [],
                                 "what the interpreter ran goes on")
                self.assertTerminalRestored(session)
                session.close()


if __name__ == "__main__":
    tmux_harness.main()
