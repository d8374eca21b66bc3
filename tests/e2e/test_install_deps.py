"""tools/install-deps while another install or update holds the package manager's lock: it
waits for the lock, says so, and goes on once it is free. Run only as the superuser (as in
CI), on a scratch package database and scratch package lists (APT_CONFIG, DPKG_ADMINDIR) with
no package sources: nothing on the machine is locked, nothing is downloaded or installed,
and the install step ends at once with the packages not found."""

import os
import re
import selectors
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

import tmux_harness

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
INSTALL_DEPS = os.path.join(ROOT, "tools", "install-deps")
STEP_SECONDS = 60

# Takes the lock as dpkg and apt do (fcntl), says so, and keeps it until its stdin closes.
HOLDER = textwrap.dedent("""
    import fcntl, sys
    lock = open(sys.argv[1], "w")
    fcntl.lockf(lock, fcntl.LOCK_EX)
    print("held", flush=True)
    sys.stdin.read()
""")


def read_until(process, output, pattern):
    """Adds what `process` writes to `output` (a list of texts) until the whole matches
    `pattern`, the process ends, or STEP_SECONDS go by; whether it matched."""
    deadline = time.monotonic() + STEP_SECONDS
    with selectors.DefaultSelector() as ready:
        ready.register(process.stdout, selectors.EVENT_READ)
        while not (pattern and re.search(pattern, "".join(output))):
            left = deadline - time.monotonic()
            if left <= 0 or not ready.select(left):
                return False
            chunk = os.read(process.stdout.fileno(), 65536)
            if not chunk:
                return not pattern
            output.append(chunk.decode(errors="replace"))
    return True


class InstallDeps(unittest.TestCase):
    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest("run only as the superuser (apt-get needs root)")
        self.root = tempfile.mkdtemp(prefix="bhr-apt-")
        self.addCleanup(subprocess.run, ["rm", "-rf", self.root])
        for folder in ("dpkg", "lists/partial", "cache/archives/partial", "etc/parts",
                       "etc/sources.list.d", "etc/preferences.d", "log"):
            os.makedirs(os.path.join(self.root, folder))
        for empty in ("dpkg/status", "etc/sources.list"):
            open(os.path.join(self.root, empty), "w").close()
        config = os.path.join(self.root, "apt.conf")
        with open(config, "w") as f:
            f.write(textwrap.dedent("""\
                Dir::State "{0}";
                Dir::State::status "{0}/dpkg/status";
                Dir::State::Lists "{0}/lists";
                Dir::Cache "{0}/cache";
                Dir::Etc::sourcelist "{0}/etc/sources.list";
                Dir::Etc::sourceparts "{0}/etc/sources.list.d";
                Dir::Etc::parts "{0}/etc/parts";
                Dir::Etc::preferencesparts "{0}/etc/preferences.d";
                Dir::Log "{0}/log";
                """).format(self.root))
        # Every package looks missing to dpkg -s, so apt-get runs.
        self.env = dict(os.environ, APT_CONFIG=config,
                        DPKG_ADMINDIR=os.path.join(self.root, "dpkg"), BHR_APT_LOCK_WAIT="60")

    def test_waits_for_the_lock_held_by_another_install_or_update(self):
        # The lists' lock stops apt-get update, dpkg's front-end lock apt-get install.
        for lock in ("lists/lock", "dpkg/lock-frontend"):
            with self.subTest(lock=lock):
                holder = subprocess.Popen(
                    [sys.executable, "-c", HOLDER, os.path.join(self.root, lock)],
                    stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
                self.addCleanup(holder.kill)
                self.assertEqual(holder.stdout.readline(), "held\n")
                install = subprocess.Popen([INSTALL_DEPS, "build"], env=self.env,
                                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                self.addCleanup(install.kill)
                # The lock is let go once the install says it waits, however long the steps
                # before took.
                output = []
                said = read_until(install, output, r"(?i)waiting")
                waited = install.poll() is None
                holder.stdin.close()
                holder.wait()
                holder.stdout.close()
                read_until(install, output, None)
                install.stdout.close()
                returncode = install.wait(STEP_SECONDS)
                output = "".join(output)
                self.assertTrue(said and waited, output)  # it went on only once the lock was free
                self.assertRegex(output, r"(?i)waiting", output)
                # Past the lock, the install step itself fails: no sources, no packages.
                self.assertIn("Unable to locate package cmake", output)
                self.assertNotEqual(returncode, 0)


if __name__ == "__main__":
    tmux_harness.main()
