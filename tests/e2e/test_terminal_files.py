"""The files as users have them on Unix: a settings file shared through a sticky folder or a
hard link is saved in place, keeping its owner, mode and links; settings and documentation
files with LF line ends are read line by line. Files that are no files (a named pipe, a link
to a device or to a directory) are never opened to wait on, read for ever, written or
replaced: at start the launcher names the file on standard error and exits 1, later a notice
names it and the launcher goes on."""

import os
import re
import shlex
import shutil
import stat
import tempfile

import tmux_harness
from tmux_harness import LauncherCase

NOBODY = 65534


def device_for_test(case, name):
    """/dev/NAME for a case that points a game file at it. As the superuser a launcher that
    wrongly replaced what a link leads to would replace the machine's own device, so there
    the case gets a twin (same device numbers) in a folder of its own."""
    real = "/dev/" + name
    if os.geteuid() != 0:
        return real
    folder = tempfile.mkdtemp(prefix="bhr-devices-")
    case.addCleanup(shutil.rmtree, folder, True)
    twin = os.path.join(folder, name)
    os.mknod(twin, 0o666 | stat.S_IFCHR, os.stat(real).st_rdev)
    return twin


class Files(LauncherCase):
    def launch_as_nobody(self):
        folder = tempfile.mkdtemp(prefix="bhr-nobody-")
        self.addCleanup(shutil.rmtree, folder, True)
        script = os.path.join(folder, "as-nobody")
        with open(script, "w") as f:
            f.write("#!/bin/sh\nexec setpriv --reuid=%d --regid=%d --clear-groups %s\n"
                    % (NOBODY, NOBODY, shlex.quote(self.binary)))
        os.chmod(script, 0o755)
        session = tmux_harness.Session(script, self.dir)
        self.addCleanup(session.close)
        session.start()
        return session, session.wait_for("*MAP*")

    def move_map_and_save(self, session):
        session.press("Right", "Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTrue(session.settle().contains("BYE!"))
        self.assertTerminalRestored(session)

    def test_shared_settings_file_is_saved_in_place(self):
        cases = [("another user's file in a sticky world-writable folder", True),
                 ("a file with a second name", False)]
        for name, shared_folder in cases:
            with self.subTest(case=name):
                if shared_folder and (os.geteuid() != 0 or shutil.which("setpriv") is None):
                    self.skipTest("needs the superuser and setpriv to play another user")
                self.new_game_dir()
                settings = self.path("bhrstart.cfg")
                with open(settings, "wb") as f:
                    f.write(tmux_harness.settings_bytes())
                if shared_folder:
                    os.chmod(self.dir, 0o1777)
                    os.chmod(settings, 0o666)
                    session, _ = self.launch_as_nobody()
                else:
                    os.chmod(settings, 0o640)
                    os.link(settings, os.path.join(self.dir, "linked.cfg"))
                    session, _ = self.launch_main()
                before = os.stat(settings)
                self.move_map_and_save(session)
                after = os.stat(settings)
                self.assertEqual(self.read("bhrstart.cfg").split(b"\r\n")[:2], [b"30", b"10"])
                self.assertEqual((after.st_ino, after.st_uid, after.st_gid, after.st_nlink,
                                  stat.S_IMODE(after.st_mode)),
                                 (before.st_ino, before.st_uid, before.st_gid, before.st_nlink,
                                  stat.S_IMODE(before.st_mode)))
                if not shared_folder:
                    self.assertEqual(self.read("linked.cfg"), self.read("bhrstart.cfg"))
                self.assertEqual([n for n in os.listdir(self.dir) if n.startswith(".")], [])

    def test_lf_line_ends(self):
        """A settings file saved with LF line ends loads every line and is saved with CR LF; a
        LF-only bhr.txt shows line by line."""
        crlf = tmux_harness.settings_bytes({"windowX1": "40", "moveMode": "0", "currentWindow": "9"})  # Choose mode, EXTRAS
        with open(self.path("bhrstart.cfg"), "wb") as f:
            f.write(crlf.replace(b"\r\n", b"\n"))
        with open(self.path("bhr.txt"), "wb") as f:
            f.write(b"First line of the text\nSecond line\n\nFourth line\n")
        session, screen = self.launch_main()
        self.assertEqual(screen.text(40, 10, 14), "┌────────*MAP*", screen.dump())
        viewer = session.press("Enter")  # "Read BHR.TXT"
        self.assertTrue(viewer.contains("First line of the text"), viewer.dump())
        row = next(n for n in range(1, 26) if "First line" in viewer.row(n))
        self.assertEqual([viewer.row(n).strip() for n in range(row, row + 4)],
                         ["First line of the text", "Second line", "", "Fourth line"])
        session.press("Escape")
        session.wait_for("*MAP*")
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(self.read("bhrstart.cfg"), crlf)
        self.assertTerminalRestored(session)

    def make_entry(self, name, kind):
        """`name` in the game directory as a named pipe ("pipe"), a directory ("dir"), or a
        symbolic link to `kind`."""
        path = os.path.join(self.dir, name)
        if kind == "pipe":
            os.mkfifo(path)
        elif kind == "dir":
            os.mkdir(path)
            with open(os.path.join(path, "inside"), "wb") as f:
                f.write(b"kept")
        else:
            os.symlink(kind, path)
        return path

    def assertEntry(self, path, kind):
        if kind == "pipe":
            self.assertTrue(stat.S_ISFIFO(os.lstat(path).st_mode))
        elif kind == "dir":
            self.assertEqual(os.listdir(path), ["inside"])
        else:
            self.assertEqual(os.readlink(path), kind)

    def test_files_that_are_no_files_at_start(self):
        outside = tempfile.mkdtemp(prefix="bhr-outside-")
        self.addCleanup(shutil.rmtree, outside, True)
        os.mkfifo(os.path.join(outside, "pipe"))
        zero = device_for_test(self, "zero")
        # Name, what it is, a settings file beside it, the line on standard error.
        cases = [
            ("bhrstart.cfg", "pipe", False, "bhrstart.cfg is a named pipe"),
            # Never read for ever; and, as the first start's copy target, never replaced.
            ("bhrstart.cfg", zero, False, "bhrstart.cfg leads to a character device"),
            ("Bhrstart.bak", "pipe", True, "Bhrstart.bak is a named pipe"),
            ("chstr", "pipe", True, "chstr is a named pipe"),
            # The first start's copy makes bhrstart.cfg: never through a link to a pipe,
            # into a directory or a link to one.
            ("bhrstart.cfg", os.path.join(outside, "pipe"), False,
             "bhrstart.cfg leads to a named pipe"),
            ("bhrstart.cfg", "dir", False, "bhrstart.cfg is a directory"),
            ("bhrstart.cfg", outside, False, "bhrstart.cfg leads to a directory"),
        ]
        for name, kind, settings, words in cases:
            with self.subTest(name=name, kind=kind):
                self.new_game_dir()
                if settings:
                    with open(self.path("bhrstart.cfg"), "wb") as f:
                        f.write(tmux_harness.settings_bytes())
                path = self.make_entry(name, kind)
                session = self.launch()
                self.assertEqual(session.wait_exit(), 1)
                screen = session.settle()
                line = "bhrstart: %s, not a regular file; it was left as it is" % words
                shown = re.sub(r"\s+", " ", "".join(screen.rows))
                self.assertIn(line, shown, screen.dump())
                self.assertTerminalRestored(session)
                self.assertEntry(path, kind)
                self.assertTrue(stat.S_ISFIFO(os.stat(os.path.join(outside, "pipe")).st_mode))
                self.assertTrue(stat.S_ISCHR(os.stat(zero).st_mode))
                self.assertEqual([n for n in os.listdir(self.dir) if n.startswith(".")], [])

    def test_files_that_are_no_files_later(self):
        """While the launcher runs: the settings file turned into a pipe, the documentation a
        link to /dev/zero, the batch file a link to /dev/null. Each is named in a notice; after
        a key the whole screen is back and nothing is lost."""
        saved = tmux_harness.settings_bytes({"moveMode": "0", "currentWindow": "9"})  # EXTRAS
        with open(self.path("bhrstart.cfg"), "wb") as f:
            f.write(saved)
        null = device_for_test(self, "null")
        os.symlink(device_for_test(self, "zero"), self.path("bhr.txt"))
        os.symlink(null, self.path("bhr.bat"))
        session, _ = self.launch_main()
        os.rename(self.path("bhrstart.cfg"), self.path("kept.cfg"))
        os.mkfifo(self.path("bhrstart.cfg"))
        # Once the settings file is a file again, the batch build (which saves first)
        # reaches bhr.bat.
        back_to_a_file = lambda: os.remove(self.path("bhrstart.cfg"))
        cases = [
            (["s"], "bhrstart.cfg is a named pipe", None),
            (["Escape"], "bhrstart.cfg is a named pipe", None),  # no save, so no leaving
            (["Enter"], "bhr.txt leads to a character device", None),  # Read BHR.TXT
            (["Down", "Enter"], "bhr.bat leads to a character device", back_to_a_file),
        ]
        for keys, words, before in cases:
            with self.subTest(keys=keys):
                self.assertTrue(stat.S_ISFIFO(os.lstat(self.path("bhrstart.cfg")).st_mode))
                if before:
                    before()
                session.press(*keys)
                screen = session.wait_for("It was left as it is")
                self.assertTrue(screen.contains(words + ", not a regular file"), screen.dump())
                screen = session.press("x")
                self.assertIn("BRASSHOLLOWRUN STARTUP", screen.row(1), screen.dump())
                self.assertIsNone(session.exit_code())
        self.assertTrue(stat.S_ISCHR(os.stat(null).st_mode))
        # Nothing was lost: Esc saves the choices made meanwhile.
        session.press("Down", "Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(tmux_harness.settings_line(self.read("bhrstart.cfg"), "currentItem"),
                         "3")
        self.assertEqual(os.readlink(self.path("bhr.bat")), null)
        self.assertTerminalRestored(session)

    def test_pipes_among_the_pwads_are_not_offered(self):
        """The PWAD menu lists regular files only: a pipe or a link to a device named like a
        PWAD is passed over without being opened."""
        for name in ("A.WAD", "C.WAD"):
            with open(self.path(name), "wb") as f:
                f.write(b"PWAD")
        os.mkfifo(self.path("B.WAD"))
        os.symlink(device_for_test(self, "zero"), self.path("D.WAD"))
        with open(self.path("bhrstart.cfg"), "wb") as f:
            f.write(tmux_harness.settings_bytes({"moveMode": "0"}))  # Choose mode, Map
        session, _ = self.launch_main()
        session.press(*["Down"] * 10)  # item 11, "PWAD"
        screen = session.press("Enter")
        panel = sorted(screen.text(67, row, 12).strip() for row in range(3, 22)
                       if screen.text(67, row, 12).strip())
        self.assertEqual(panel, ["A.WAD", "C.WAD"], screen.dump())
        session.press("Escape")
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    tmux_harness.main()
