"""Signals from outside and outside programs that die: the launcher ends (or carries on) with
the terminal given back and no half-made file left behind."""

import os
import shlex
import shutil
import signal
import sys
import tempfile
import time

import tmux_harness
from tmux_harness import LauncherCase

BYE_ROW = "│ BYE! ║"




class Signals(LauncherCase):
    def leftovers(self):
        return [n for n in os.listdir(self.dir) if n.startswith(".") or n.endswith(".tmp")]

    def start_with_saved(self, changes=None):
        old = tmux_harness.settings_bytes(changes)
        with open(self.path("bhrstart.cfg"), "wb") as f:
            f.write(old)
        session, _ = self.launch_main()
        return session, old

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

    def test_termination_signals_save_nothing(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                self.new_game_dir()
                session, old = self.start_with_saved()
                session.press("Right", "Right", "Space", "Right")  # changes in memory only
                os.kill(session.launcher_pid(), sig)
                self.assertEqual(session.wait_exit(), 128 + sig)
                self.assertEqual(self.read("bhrstart.cfg"), old)
                self.assertEqual(self.leftovers(), [])
                self.assertTerminalRestored(session)

    def test_termination_signal_in_the_middle_of_a_write(self):
        """The signal comes while a new file is made, just before it would take its name
        (strace holds back that rename and delivers the signal there): no half-made file
        stays behind and the old file is whole."""
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed")
        # The third rename of a run: start-up renames the new backup and "chstr" first.
        # With a settings file present it is the save of "s"; without one, the start-up copy.
        cases = [("save with s", True, ["Right", "s"]), ("start-up copy", False, [])]
        folder = tempfile.mkdtemp(prefix="bhr-strace-")
        self.addCleanup(shutil.rmtree, folder, True)
        for sig in (signal.SIGTERM, signal.SIGHUP):
            traced = tmux_harness.write_program(folder, "traced-" + sig.name, (
                "#!/bin/sh\nexec strace -f -o /dev/null -e 'trace=?rename,?renameat,?renameat2' "
                "-e 'inject=?rename,?renameat,?renameat2:error=EINTR:signal=%s:when=3' -- %s\n"
                % (sig.name, shlex.quote(self.binary))))
            for name, present, keys in cases:
                with self.subTest(signal=sig.name, case=name):
                    self.new_game_dir()
                    old = tmux_harness.settings_bytes()
                    if present:
                        with open(self.path("bhrstart.cfg"), "wb") as f:
                            f.write(old)
                    session = tmux_harness.Session(traced, self.dir)
                    self.addCleanup(session.close)
                    session.start()
                    if present:
                        session.wait_for("BRASSHOLLOWRUN STARTUP")
                    session.press(*keys)
                    self.assertEqual(session.wait_exit(), 128 + sig)
                    self.assertEqual(self.leftovers(), [])
                    if present:
                        self.assertEqual(self.read("bhrstart.cfg"), old)
                    else:
                        self.assertFalse(self.exists("bhrstart.cfg"))
                    self.assertTerminalRestored(session)
                    session.close()

    def test_interrupt_signal_acts_like_ctrl_c(self):
        session, old = self.start_with_saved()
        session.press("Right", "Right")
        os.kill(session.launcher_pid(), signal.SIGINT)
        self.assertEqual(session.wait_exit(), 255)
        self.assertTrue(session.settle().contains("^C"))
        self.assertEqual(self.read("bhrstart.cfg"), old)
        self.assertEqual(self.leftovers(), [])
        self.assertTerminalRestored(session)

    def test_resize_repaints(self):
        session, screen = self.launch_main()
        for columns, rows in ((60, 20), (80, 18), (79, 25)):
            with self.subTest(size="%dx%d" % (columns, rows)):
                session.tmux("resize-window", "-t", "bhr", "-x", str(columns), "-y", str(rows))
                small = session.wait_for(lambda screen: "please enlarge the window" in
                                         "".join(r[:columns] for r in screen.rows[:rows]))
                self.assertFalse(small.contains("*MAP*"), small.dump())
                session.tmux("resize-window", "-t", "bhr", "-x", "80", "-y", "25")
                again = session.wait_for("*MAP*")
                self.assertEqual(again.rows, screen.rows, again.dump())
                self.assertEqual(again.cursor, screen.cursor)
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)

    def test_outside_program_that_dies(self):
        """A stand-in game that crashes or is killed: the launcher carries on."""
        bodies = [
            ("SIGSEGV", "kill -SEGV $$\n"),
            ("SIGKILL", "kill -KILL $$\n"),
            ("SIGABRT", "kill -ABRT $$\n"),
            ("raw terminal left, then SIGKILL", "stty raw -echo\nkill -KILL $$\n"),
        ]
        for name, body in bodies:
            with self.subTest(case=name):
                self.new_game_dir()
                tmux_harness.write_program(self.dir, "doom", "#!/bin/sh\ntouch ran\n" + body)
                session, old = self.start_with_saved()
                session.press("F10")
                deadline = time.monotonic() + 10
                while not os.path.exists(os.path.join(self.dir, "ran")):
                    self.assertLess(time.monotonic(), deadline, "the stand-in never ran")
                    time.sleep(0.05)
                self.assertIsNone(session.exit_code())
                # The end is named below what the game left, until a key.
                ending = session.wait_for("Press any key")
                self.assertTrue(ending.contains("doom ended by signal"), ending.dump())
                session.press("x")
                # The next keys still work: Map moves in Window-Move mode, then Esc ends.
                session.press("Right")
                screen = session.wait_for("*MAP*")
                self.assertEqual(screen.text(30, 10, 14), "┌────────*MAP*", screen.dump())
                session.press("Escape")
                self.assertEqual(session.wait_exit(), 0)
                self.assertTrue(session.settle().contains(BYE_ROW))
                self.assertEqual(self.read("bhrstart.cfg").split(b"\r\n")[:2], [b"30", b"10"])
                self.assertTerminalRestored(session)

    def test_broken_output_pipe(self):
        """Output to a pipe nobody reads: the launcher refuses it as no terminal, one line on
        standard error, instead of dying of SIGPIPE with the terminal raw."""
        folder = tempfile.mkdtemp(prefix="bhr-pipe-")
        self.addCleanup(shutil.rmtree, folder, True)
        runner = tmux_harness.write_program(folder, "piped", (
            "#!%s\nimport os, signal\nsignal.signal(signal.SIGPIPE, signal.SIG_DFL)\n"
            "r, w = os.pipe()\nos.close(r)\nos.dup2(w, 1)\n"
            "os.execv(%r, [%r])\n" % (sys.executable, self.binary, self.binary)))
        session = tmux_harness.Session(runner, self.dir)
        self.addCleanup(session.close)
        session.start()
        rc = session.wait_exit()
        self.assertTerminalRestored(session)
        self.assertEqual(rc, 1)
        self.assertTrue(session.settle().contains("standard output is not a terminal"))


if __name__ == "__main__":
    tmux_harness.main()
