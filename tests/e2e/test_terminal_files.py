"""The files as users have them on Unix: a settings file shared through a sticky folder or a
hard link is saved in place, keeping its owner, mode and links; settings and documentation
files with LF line ends are read line by line."""

import os
import shlex
import shutil
import stat
import tempfile

import tmux_harness
from tmux_harness import LauncherCase

NOBODY = 65534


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


if __name__ == "__main__":
    tmux_harness.main()
