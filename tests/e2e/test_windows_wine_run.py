"""tools/wine-run, which runs every Windows program of the tests: once the program ends,
nothing of Wine's still holds its caller's output (a CTest case ends when its output closes),
and --stop ends every Wine process of the prefix. In a scratch prefix, so the run's shared
server is not touched."""

import os
import shutil
import subprocess
import tempfile
import unittest

import tmux_harness

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINE_RUN = os.path.join(ROOT, "tools", "wine-run")


def processes():
    """(pid, the /proc folder) of every process but zombies."""
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        folder = os.path.join("/proc", name)
        try:
            with open(os.path.join(folder, "stat")) as stat:
                if stat.read().rsplit(")", 1)[1].split()[0] == "Z":
                    continue
        except OSError:
            continue
        yield int(name), folder


def command_line(folder):
    try:
        with open(os.path.join(folder, "cmdline"), "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def holders(pipe_inode):
    """The processes that have the pipe open, with their command lines."""
    found = []
    for pid, folder in processes():
        try:
            links = [os.readlink(os.path.join(folder, "fd", fd))
                     for fd in os.listdir(os.path.join(folder, "fd"))]
        except OSError:
            continue
        if "pipe:[%d]" % pipe_inode in links:
            found.append("%d %s" % (pid, command_line(folder)))
    return found


def in_prefix(prefix):
    """The processes started with WINEPREFIX=prefix."""
    wanted = ("WINEPREFIX=" + prefix).encode()
    found = []
    for pid, folder in processes():
        try:
            with open(os.path.join(folder, "environ"), "rb") as f:
                if wanted in f.read().split(b"\0"):
                    found.append("%d %s" % (pid, command_line(folder)))
        except OSError:
            continue
    return found


class WineRun(unittest.TestCase):
    def setUp(self):
        if shutil.which("wine") is None:
            tmux_harness.skip_or_fail(self, "wine is not installed (tools/install-deps installs it)")
        scratch = tempfile.mkdtemp(prefix="bhr-wine-run-")
        self.prefix = os.path.join(scratch, "prefix")
        self.env = dict(os.environ, BHR_WINE_PREFIX=self.prefix)
        self.addCleanup(shutil.rmtree, scratch, True)
        self.addCleanup(subprocess.run, [WINE_RUN, "--stop"], env=self.env, timeout=60)
        # The prefix is made once, as by an earlier run, and its server has gone.
        for step in ([WINE_RUN, "cmd", "/c", "exit"], [WINE_RUN, "--stop"]):
            subprocess.run(step, env=self.env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=120, check=True)

    def test_no_wine_process_outlives_the_program_on_its_output(self):
        # The first program of a new server, which starts Wine's services.
        run = subprocess.Popen([WINE_RUN, "cmd", "/c", "echo", "started"], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        with run.stdout:
            self.assertEqual(run.wait(timeout=120), 0)
            self.assertEqual(holders(os.fstat(run.stdout.fileno()).st_ino), [])
            self.assertIn(b"started", run.stdout.read())
        self.assertNotEqual(in_prefix(self.prefix), [])  # the server stays for the next one

        stopped = subprocess.run([WINE_RUN, "--stop"], env=self.env, timeout=60)
        self.assertEqual(stopped.returncode, 0)
        self.assertEqual(in_prefix(self.prefix), [])


if __name__ == "__main__":
    tmux_harness.main()
