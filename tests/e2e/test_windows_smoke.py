"""The Windows build (build-windows/bhrstart.exe) under Wine in a real terminal, step by
step beside the Linux build (the binary given on the command line) doing the same: the
first screen at its cells, a window moved in Window-Move mode, Space, F10 with COMSPEC a
recording program built for the test, Esc, and the settings file's bytes.

Skipped, with the reason, when Wine or the cross build is missing (tools/build-windows
makes it).

Wine's console output has a known fault: a light-grey cell written after a cell of another
colour on the same background loses its background (Wine resets the colours and does not
set the background again). The colour checks leave out exactly those cells; their glyphs
are still compared."""

import os
import shlex
import shutil
import tempfile
import time
import unittest

import tmux_harness
from standins.recording import RECORDER, Record, write_settings

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINDOWS_BUILD = os.environ.get("BHR_WINDOWS_BUILD", os.path.join(ROOT, "build-windows"))
EXE = os.path.join(WINDOWS_BUILD, "bhrstart.exe")
STANDIN = os.path.join(WINDOWS_BUILD, "tests", "standins", "comspec_standin.exe")
WITH_COMSPEC = os.path.join(WINDOWS_BUILD, "tests", "standins", "with_comspec.exe")
WINE_RUN = os.path.join(ROOT, "tools", "wine-run")


def missing():
    """Why the case cannot run here, or None."""
    if shutil.which("wine") is None:
        return "wine is not installed (tools/install-deps installs wine64)"
    for path in (EXE, STANDIN, WITH_COMSPEC):
        if not os.path.isfile(path):
            return "no cross build: %s is missing (run tools/build-windows)" % path
    return None


def windows_path(path):
    """A path of this machine as Wine's programs see it (drive Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def dos_colours(cell):
    """(foreground, background) as ANSI numbers, with the terminal's defaults as grey on
    black and a bold dark colour as its bright one."""
    fg = 7 if cell.fg is None else cell.fg
    if cell.bold and isinstance(fg, int) and fg < 8:
        fg += 8
    return fg, 0 if cell.bg is None else cell.bg


def wine_fault_cells(screen):
    """The cells whose background Wine's output loses: runs of light grey (ANSI 7) that
    follow a cell of another foreground on the same background."""
    cells = set()
    for row in range(1, tmux_harness.ROWS + 1):
        previous = None
        in_run = False
        for column in range(1, tmux_harness.COLUMNS + 1):
            fg, bg = dos_colours(screen.cell(column, row))
            if fg == 7 and previous is not None and previous[1] == bg:
                in_run = in_run or previous[0] != 7
            else:
                in_run = False
            if in_run:
                cells.add((column, row))
            previous = (fg, bg)
    return cells


class WindowsSmoke(tmux_harness.LauncherCase):
    def setUp(self):
        super().setUp()
        self.linux_dir = self.dir
        self.windows_dir = self.new_game_dir()
        self.record = Record()
        self.addCleanup(self.record.remove)
        # A helper program sets COMSPEC: Wine's own environment would name its cmd.
        script_dir = tempfile.mkdtemp(prefix="bhr-wine-")
        self.addCleanup(shutil.rmtree, script_dir, True)
        self.windows_binary = os.path.join(script_dir, "bhrstart-under-wine")
        with open(self.windows_binary, "w") as f:
            words = (WINE_RUN, WITH_COMSPEC, windows_path(STANDIN), windows_path(EXE))
            f.write("#!/bin/sh\nexec %s\n" % " ".join(shlex.quote(w) for w in words))
        os.chmod(self.windows_binary, 0o755)

    def start_both(self):
        sessions = []
        for binary, directory, comspec, env in (
                (self.binary, self.linux_dir, RECORDER, self.record.env()),
                (self.windows_binary, self.windows_dir, None, {})):
            # Window-Move mode at the start; otherwise the start values.
            write_settings(directory, {"moveMode": "1"})
            session = tmux_harness.Session(binary, directory, comspec=comspec, env=env)
            self.addCleanup(session.close)
            session.start()
            sessions.append(session)
        return sessions

    def assertSameScreen(self, linux, windows, step):
        """Glyphs at every cell, and colours wherever Wine can show them."""
        self.assertEqual(windows.rows, linux.rows, "%s: the text differs\nLinux:\n%s\nWine:\n%s"
                         % (step, linux.dump(), windows.dump()))
        skipped = wine_fault_cells(linux)
        for row in range(1, tmux_harness.ROWS + 1):
            for column in range(1, tmux_harness.COLUMNS + 1):
                want = dos_colours(linux.cell(column, row))
                got = dos_colours(windows.cell(column, row))
                if (column, row) in skipped:
                    want, got = want[0], got[0]
                elif linux.cell(column, row).char == " ":
                    want, got = want[1], got[1]  # a blank shows no foreground
                self.assertEqual(got, want, "%s: colours at column %d, row %d"
                                 % (step, column, row))

    def both(self, linux, windows, keys, condition):
        """Sends the keys to both and waits until each screen meets the condition."""
        for session in (linux, windows):
            session.send(*keys)
        return (linux.wait_for(condition, timeout=20), windows.wait_for(condition, timeout=20))

    def comspec_log(self):
        try:
            with open(os.path.join(self.windows_dir, "comspec.log"), "rb") as f:
                return f.read().decode("latin-1").splitlines()
        except FileNotFoundError:
            return []

    def test_the_windows_build_does_what_the_linux_build_does(self):
        linux, windows = self.start_both()
        main_screen = (lambda s: "BRASSHOLLOWRUN STARTUP" in s.row(1)
                       and "*MAP*" in "".join(s.rows))
        screens = self.both(linux, windows, [], main_screen)
        self.assertIn("BRASSHOLLOWRUN STARTUP", screens[1].row(1))
        self.assertSameScreen(*screens, "first screen")

        # Window-Move mode: Right moves the active window (the Map window) right.
        before = screens[1]
        screens = self.both(linux, windows, ["Right"], lambda s: s.rows != before.rows)
        self.assertSameScreen(*screens, "window moved")

        # Space: Choose mode.
        before = screens[1]
        screens = self.both(linux, windows, ["Space"], lambda s: s.rows != before.rows)
        self.assertSameScreen(*screens, "Choose mode")

        # F10: the game command line through COMSPEC, then the screen again.
        linux.send("F10")
        windows.send("F10")
        deadline = time.monotonic() + 20
        while not (self.record.calls() and self.comspec_log()) and time.monotonic() < deadline:
            time.sleep(0.05)
        calls = self.record.calls()
        self.assertEqual(len(calls), 1, calls)
        self.assertEqual(self.comspec_log(), calls[0][1])  # one parameter text, "/C doom ..."
        self.assertTrue(self.comspec_log()[0].startswith("/C doom "), self.comspec_log())
        # The windows come back; the title frame only with the next change of window or mode.
        windows_drawn = lambda s: s.contains("*EXTRA BHR STUFF*")
        screens = (linux.wait_for(windows_drawn, timeout=20), windows.wait_for(windows_drawn, 20))
        self.assertSameScreen(*screens, "after the game")

        # Esc: saved, " BYE!", exit code 0, and the same settings file byte for byte.
        screens = self.both(linux, windows, ["Escape"], lambda s: s.contains(" BYE!"))
        self.assertEqual(linux.wait_exit(), 0)
        self.assertEqual(windows.wait_exit(timeout=20), 0)
        self.assertSameScreen(*screens, "the end")
        self.assertEqual(screens[1].cursor, screens[0].cursor)
        with open(os.path.join(self.linux_dir, "bhrstart.cfg"), "rb") as f:
            linux_settings = f.read()
        with open(os.path.join(self.windows_dir, "bhrstart.cfg"), "rb") as f:
            windows_settings = f.read()
        self.assertEqual(windows_settings, linux_settings)
        self.assertEqual(windows_settings.count(b"\r\n"), len(tmux_harness.SETTINGS_FIELDS))
        self.assertTerminalRestored(windows)

    def test_ctrl_c_ends_at_once_and_saves_nothing(self):
        linux, windows = self.start_both()
        main_screen = lambda s: "*MAP*" in "".join(s.rows)
        self.both(linux, windows, [], main_screen)
        with open(os.path.join(self.windows_dir, "bhrstart.cfg"), "rb") as f:
            settings = f.read()
        before = self.both(linux, windows, [], main_screen)[1]
        self.both(linux, windows, ["Right"], lambda s: s.rows != before.rows)
        screens = self.both(linux, windows, ["C-c"], lambda s: s.contains("^C"))
        self.assertEqual(linux.wait_exit(), 255)
        self.assertEqual(windows.wait_exit(timeout=20), 255)
        self.assertSameScreen(*screens, "after Ctrl-C")
        with open(os.path.join(self.windows_dir, "bhrstart.cfg"), "rb") as f:
            self.assertEqual(f.read(), settings)
        self.assertTerminalRestored(windows)


if __name__ == "__main__":
    reason = missing()
    if reason:
        tmux_harness.skip_file_or_fail(reason)
    tmux_harness.main()
