"""Signals from outside: SIGQUIT gives the terminal back as SIGTERM does; a job-control stop
gives it back before the launcher stops and takes it again with a repaint when continued;
SIGTERM or SIGHUP while an outside program runs ends that program first."""

import os
import shlex
import shutil
import signal
import tempfile
import time

import tmux_harness
from tmux_harness import LauncherCase


def kill_quietly(pid):
    try:
        os.kill(pid, signal.SIGKILL)
    except OSError:
        pass




class Signals(LauncherCase):
    def start_saved(self, binary=None):
        old = tmux_harness.settings_bytes({"windowX1": "40"})
        with open(self.path("bhrstart.cfg"), "wb") as f:
            f.write(old)
        session = tmux_harness.Session(binary or self.binary, self.dir)
        self.addCleanup(session.close)
        session.start()
        return session, session.wait_for("*MAP*"), old

    def flags(self, session):
        return session.tmux("display-message", "-p", "-t", "bhr",
                            "#{alternate_on} #{cursor_flag}").split()

    def test_quit_signal_gives_the_terminal_back(self):
        session, _, old = self.start_saved()
        session.press("Right")  # a change in memory only
        os.kill(session.launcher_pid(), signal.SIGQUIT)
        self.assertEqual(session.wait_exit(), 128 + signal.SIGQUIT)
        self.assertEqual(self.read("bhrstart.cfg"), old)
        self.assertEqual([n for n in os.listdir(self.dir) if n.startswith(".")], [])
        self.assertTerminalRestored(session)
        self.assertEqual(self.flags(session), ["0", "1"])

    def start_under_job_control(self):
        """The launcher as a job of a shell with job control. Once it stops, the shell records
        `stty -a`, shows STOPPED and continues it with fg when a line is typed."""
        folder = tempfile.mkdtemp(prefix="bhr-jobs-")
        self.addCleanup(shutil.rmtree, folder, True)
        self.stopped_modes = os.path.join(folder, "stty-stopped.txt")
        shell = os.path.join(folder, "jobs")
        with open(shell, "w") as f:
            f.write("#!/bin/bash\nset -m\n%s\nstty -a > %s\necho STOPPED\nread line\nfg\n"
                    % (shlex.quote(self.binary), self.stopped_modes))
        os.chmod(shell, 0o755)
        return self.start_saved(shell)

    def test_job_control_stop_and_continue(self):
        """Under a shell with job control: stopped, the terminal is in its normal modes with the
        cursor shown; continued with fg, the screen comes back whole and keys act again."""
        session, before, old = self.start_under_job_control()
        stopped = self.stopped_modes
        launcher = tmux_harness.child_pids(session.launcher_pid())[0]
        os.kill(launcher, signal.SIGTSTP)
        screen = session.wait_for("STOPPED")
        with open(stopped) as f:
            self.assertEqual(tmux_harness.stty_flags(f.read()), session.stty("before"))
        self.assertEqual(self.flags(session), ["0", "1"])
        session.send("Enter")  # the shell's fg
        again = session.wait_for(lambda s: s.rows == before.rows)
        self.assertEqual(again.cursor, before.cursor)
        moved = session.press("Right")
        self.assertEqual(moved.text(41, 10, 14), "┌────────*MAP*", moved.dump())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(self.read("bhrstart.cfg").split(b"\r\n")[:2], [b"41", b"10"])
        self.assertTerminalRestored(session)

    def test_ctrl_z_in_an_outside_program_stops_the_job(self):
        """The program runs as a job of its own: Ctrl-Z stops it and the launcher with it, fg
        continues both, and the launcher takes the terminal back when the program ends."""
        with open(self.path("doom"), "w") as f:
            f.write("#!/bin/sh\necho GAME RUNNING\nsleep 1\ntouch ran\n")
        os.chmod(self.path("doom"), 0o755)
        session, before, old = self.start_under_job_control()
        session.press("F10")
        session.wait_for("GAME RUNNING")
        session.send("C-z")
        session.wait_for("STOPPED")
        time.sleep(1.5)
        self.assertFalse(self.exists("ran"), "the program ran on while stopped")
        session.send("Enter")  # the shell's fg
        again = session.wait_for(lambda s: self.exists("ran") and "*MAP*" in "".join(s.rows))
        self.assertEqual(again.rows, before.rows, again.dump())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)

    def test_ending_signal_while_a_program_runs_ends_it_first(self):
        """The stand-in game leaves the terminal raw on the alternate screen and waits on a
        process of its own: both go, and the terminal comes back as it was."""
        game = ("#!/bin/sh\nstty raw -echo\nprintf '\\033[?1049h\\033[?25lGAME'\n"
                "sleep 60 & echo $! > sleep.pid\ntouch ran\nwait\n")
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                self.new_game_dir()
                with open(self.path("doom"), "w") as f:
                    f.write(game)
                os.chmod(self.path("doom"), 0o755)
                session, _, old = self.start_saved()
                session.press("F10")
                session.wait_for(lambda s: self.exists("ran"))
                sleeper = int(self.read("sleep.pid"))
                launcher = session.launcher_pid()
                game_pid = tmux_harness.child_pids(launcher)[0]
                for pid in (sleeper, game_pid):
                    self.addCleanup(kill_quietly, pid)
                os.kill(launcher, sig)
                self.assertEqual(session.wait_exit(), 128 + sig)
                deadline = time.monotonic() + 3
                while (tmux_harness.alive(sleeper) or tmux_harness.alive(game_pid)) and time.monotonic() < deadline:
                    time.sleep(0.05)
                self.assertFalse(tmux_harness.alive(game_pid), "the outside program still runs")
                self.assertFalse(tmux_harness.alive(sleeper), "what the outside program started still runs")
                self.assertTerminalRestored(session)
                self.assertEqual(self.flags(session), ["0", "1"])
                session.close()


if __name__ == "__main__":
    tmux_harness.main()
