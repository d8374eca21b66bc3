"""Writes the system refuses: a file-size limit, a full disk, a read-only file system and a
directory where a file must be created. Each ends with the fatal I/O stop (the report line
and the error number as exit code), leaves the files that were there as they were, leaves no
hidden temp file behind, and gives the terminal back."""

import os
import re
import shlex
import shutil
import subprocess
import tempfile

import tmux_harness
from tmux_harness import LauncherCase

REPORT = re.compile(r"Runtime error (\d\d\d) at [0-9A-F]{4}:[0-9A-F]{4}\.")

# The extraPwads line of a long PWAD list (the most the launcher keeps: 255).
LONG_PWADS = "".join(" P%02d.WAD" % n for n in range(31))[:255]


def mount_tmpfs(case, options):
    """A fresh tmpfs mounted with `options`; skips the test where mounting is not allowed."""
    if shutil.which("mount") is None:
        case.skipTest("no mount command")
    point = tempfile.mkdtemp(prefix="bhr-mnt-")
    case.addCleanup(shutil.rmtree, point, True)
    result = subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", point],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        case.skipTest("cannot mount a tmpfs here: " + result.stdout.strip())
    case.addCleanup(subprocess.run, ["umount", "-l", point],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return point


def limited_binary(case, binary, file_size):
    """A small script that starts the launcher with the file-size limit set (same process,
    as prlimit execs it)."""
    if shutil.which("prlimit") is None:
        case.skipTest("no prlimit command")
    folder = tempfile.mkdtemp(prefix="bhr-limit-")
    case.addCleanup(shutil.rmtree, folder, True)
    script = os.path.join(folder, "limited")
    with open(script, "w") as f:
        f.write("#!/bin/sh\nexec prlimit --fsize=%d -- %s\n" % (file_size, shlex.quote(binary)))
    os.chmod(script, 0o755)
    return script


class WriteFaults(LauncherCase):
    def files(self):
        return sorted(os.listdir(self.dir))

    def assertFatalStop(self, session, number):
        self.assertEqual(session.wait_exit(), number)
        screen = session.settle()
        # The line starts a line of its own below the screen and may wrap onto the next row.
        reports = REPORT.findall("".join(screen.rows))
        self.assertEqual(reports, ["%03d" % number], screen.dump())
        self.assertTerminalRestored(session)

    def assertNoTempFiles(self):
        leftovers = [n for n in os.listdir(self.dir) if n.startswith(".") or n.endswith(".tmp")]
        self.assertEqual(leftovers, [], "half-made files left behind")

    def test_file_size_limit_on_save(self):
        old = tmux_harness.settings_bytes({"extraPwads": LONG_PWADS})
        backup_size = len(tmux_harness.settings_bytes())
        self.assertLess(backup_size, 300)
        self.assertGreater(len(old), 400)
        # Each limit lets the backup and "chstr" be written but not the long settings file.
        for limit in (300, 400):
            with self.subTest(limit=limit):
                self.new_game_dir()
                with open(self.path("bhrstart.cfg"), "wb") as f:
                    f.write(old)
                binary = self.binary
                self.binary = limited_binary(self, binary, limit)
                try:
                    session, _ = self.launch_main()
                finally:
                    self.binary = binary
                session.press("s")
                self.assertFatalStop(session, 101)
                self.assertEqual(self.read("bhrstart.cfg"), old)
                self.assertEqual(len(self.read("Bhrstart.bak")), backup_size)
                self.assertNoTempFiles()
                self.assertEqual(self.files(), ["Bhrstart.bak", "bhrstart.cfg", "chstr"])

    def test_full_disk_on_save_and_exit(self):
        for key in ("s", "Escape", "F10"):
            with self.subTest(key=key):
                self.dir = mount_tmpfs(self, "size=64k")
                old = tmux_harness.settings_bytes({"windowX1": "31"})
                with open(self.path("bhrstart.cfg"), "wb") as f:
                    f.write(old)
                session, _ = self.launch_main()
                # Fill what is left of the disk.
                fd = os.open(os.path.join(self.dir, "filler"), os.O_WRONLY | os.O_CREAT)
                try:
                    while os.write(fd, b"x" * 4096) > 0:
                        pass
                except OSError:
                    pass
                os.close(fd)
                session.press(key)
                self.assertFatalStop(session, 101)
                self.assertEqual(self.read("bhrstart.cfg"), old)
                self.assertNoTempFiles()

    def test_read_only_file_system_stops_before_the_first_screen(self):
        # An empty read-only disk, and one that already holds every file of a run.
        for present in (False, True):
            with self.subTest(files_present=present):
                self.dir = mount_tmpfs(self, "size=1m")
                old = tmux_harness.settings_bytes()
                if present:
                    for name in ("bhrstart.cfg", "Bhrstart.bak", "chstr"):
                        with open(self.path(name), "wb") as f:
                            f.write(old if name != "chstr" else b"BHRSTART.CFG\r\n")
                before = {n: self.read(n) for n in self.files()}
                result = subprocess.run(["mount", "-o", "remount,ro", self.dir])
                if result.returncode != 0:
                    self.skipTest("cannot remount read-only")
                session = self.launch()
                self.assertFatalStop(session, 150)
                screen = session.capture()
                self.assertNotIn("BRASSHOLLOWRUN STARTUP", screen.row(1), screen.dump())
                self.assertEqual({n: self.read(n) for n in self.files()}, before)

    def test_directory_named_pwads_stops_the_pwad_menu(self):
        os.mkdir(self.path("pwads"))
        with open(self.path("bhrstart.cfg"), "wb") as f:
            f.write(tmux_harness.settings_bytes({"moveMode": "0"}))  # Choose mode, Map window, item 1
        with open(self.path("A.WAD"), "wb") as f:
            f.write(b"PWAD")
        session, _ = self.launch_main()
        session.press(*["Down"] * 10)  # item 11, "PWAD"
        session.press("Enter")
        self.assertFatalStop(session, 5)
        self.assertTrue(os.path.isdir(self.path("pwads")))
        self.assertEqual(self.read("bhrstart.cfg"), tmux_harness.settings_bytes({"moveMode": "0"}))
        self.assertNoTempFiles()


if __name__ == "__main__":
    tmux_harness.main()
