"""What the terminal sends that is no key: reply strings, mouse reports and 8-bit CSI
sequences are swallowed whole; keys typed while the terminal is too small are dropped."""

import os
import time

import tmux_harness
from tmux_harness import LauncherCase

NOTICE = "please enlarge the window"

# Bytes a terminal sends unasked, each with letters that would act as keys if they leaked:
# "r" resets every setting, "e" quits and saves, ";" opens the help page, " " and the digits
# change the mode and move the window.
REPLIES = [
    ("OSC colour reply ended by BEL", b"\x1b]11;rgb:0000/0000/0000\x07"),
    ("OSC reply ended by Esc \\", b"\x1b]10;rgb:ffff/ffff/ffff\x1b\\"),
    ("DCS reply", b"\x1bP1+r6b6375753d1b4f41\x1b\\"),
    ("APC", b"\x1b_Gi=31;e;r\x1b\\"),
    ("PM and SOS", b"\x1b^pm;e 8\x07\x1bXsos;r 2\x1b\\"),
    ("X10 mouse report", b"\x1b[M re"),
    ("8-bit CSI cursor report and device attributes", b"\x9b5;1R\x9b?62;1;6c"),
]


def write_stand_in(folder, name, body):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, 0o755)


class Input(LauncherCase):
    def start_saved(self, columns=80, rows=25):
        """The launcher in Window-Move mode on saved settings that differ from the start
        values (the Map window at column 40, so that a reset shows), in a terminal of the
        size."""
        old = tmux_harness.settings_bytes({"windowX1": "40"})
        with open(self.path("bhrstart.cfg"), "wb") as f:
            f.write(old)
        session = tmux_harness.Session(self.binary, self.dir, columns=columns, rows=rows)
        self.addCleanup(session.close)
        session.start()
        return session, old

    def test_replies_and_mouse_reports_are_no_keys(self):
        session, old = self.start_saved()
        before = session.wait_for("*MAP*")
        for name, data in REPLIES:
            with self.subTest(reply=name):
                session.send_hex(data)
                time.sleep(0.3)
                screen = session.settle()
                self.assertIsNone(session.exit_code(), "the launcher ended")
                self.assertEqual(screen.rows, before.rows, screen.dump())
        # Keys still decode after them: Right moves the Map window, Esc saves and ends.
        session.press("Right", "Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(self.read("bhrstart.cfg").split(b"\r\n")[:2], [b"41", b"10"])
        self.assertTerminalRestored(session)

    def test_keys_typed_while_too_small_are_dropped(self):
        write_stand_in(self.dir, "doom", "touch ran\n")
        session, old = self.start_saved(rows=24)
        session.wait_for(NOTICE)
        for key in ("F10", "Right", "Space", "r", "Escape", "e"):
            session.send(key)
        time.sleep(0.5)
        session.tmux("resize-window", "-t", "bhr", "-x", "80", "-y", "25")
        screen = session.wait_for("*MAP*")
        time.sleep(0.5)
        self.assertIsNone(session.exit_code(), "a key typed while too small ended the launcher")
        self.assertFalse(self.exists("ran"), "a key typed while too small started the game")
        self.assertEqual(screen.text(40, 10, 14), "┌────────*MAP*", screen.dump())
        self.assertEqual(self.read("bhrstart.cfg"), old)
        # Ctrl-C still ends it while the notice shows.
        session.tmux("resize-window", "-t", "bhr", "-x", "80", "-y", "24")
        session.wait_for(NOTICE)
        session.send("C-c")
        self.assertEqual(session.wait_exit(), 255)
        self.assertEqual(self.read("bhrstart.cfg"), old)
        self.assertTerminalRestored(session)

    def test_notice_shows_again_after_the_first_start_copy(self):
        """A first start at 79x25: the built-in copy of the settings prints its line, and the
        notice is shown again over it."""
        session = tmux_harness.Session(self.binary, self.dir, columns=79, rows=25)
        self.addCleanup(session.close)
        session.start()
        deadline = time.monotonic() + 10
        while not self.exists("bhrstart.cfg"):
            self.assertLess(time.monotonic(), deadline, "the start-up copy never ran")
            time.sleep(0.05)
        screen = session.wait_for(NOTICE)
        self.assertFalse(screen.contains("copied"), screen.dump())
        self.assertTrue(screen.row(1).startswith("bhrstart needs a terminal"), screen.dump())
        session.tmux("resize-window", "-t", "bhr", "-x", "80", "-y", "25")
        session.wait_for("*MAP*")
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)


if __name__ == "__main__":
    tmux_harness.main()
