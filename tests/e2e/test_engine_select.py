"""The engine chosen with F8, end to end: the panel lists the real ports that a folder on PATH
holds (links to Debian's programs, pinned by their paths, and a `doom` that leads to
dsda-doom as the alternative does), Up/Down and first letters move, Enter chooses and the
next F10 starts that port without a restart, Esc leaves the choice as it was. The choice is
written to bhrstart.eng and read at the next start; --engine plays one run without writing
it. A chosen port that is gone, a garbled file, a folder in its place and a directory that
takes no new file each give a notice, never a stop."""

import os
import shlex
import shutil
import signal
import stat
import tempfile
import time

import engines
import tmux_harness
from standins.notices import (SYSTEM_IWAD, engine_rows, f9_rows, framed_notice, port_told,
                              shown_framed_notice)
from standins.ports import closed
from tmux_harness import LauncherCase, child_pids

NOBODY = 65534
ENGINE_FILE = "bhrstart.eng"
# Where the ports are, relative to the game directory: the paths the launcher shows are the
# same in every run.
BIN = "bin"
PORT_NAMES = ("chocolate-doom", "crispy-doom", "woof", "dsda-doom")

# The panel as the launcher draws it: columns 7 to 74 from row 6 down.
TOP = "┌────ENGINE" + "─" * 56 + "╖"
BLANK = "│" + " " * 66 + "║"
KEYS = "│    Up/Down or a first letter: move   Enter: choose   Esc: back   ║"
BOTTOM = "╘" + "═" * 66 + "╝"
EVERY_PORT = [
    "│    chocolate-doom: bin/chocolate-doom, network play              ║",
    "│    crispy-doom:    bin/crispy-doom, network play                 ║",
    "│    woof:           bin/woof, network play                        ║",
    "│    dsda-doom:      bin/dsda-doom                                 ║",
]
AUTOMATIC = "│    Automatic:      doom, else the first port: dsda-doom          ║"


def marked(row, cursor=False, chosen=False):
    """A panel row with the cursor's stars at its ends and the diamond of the choice."""
    if cursor:
        row = row[0] + "*" + row[2:-2] + "*" + row[-1]
    if chosen:
        row = row[:3] + "♦" + row[4:]
    return row


def panel_rows(screen):
    rows = []
    for row in range(6, 26):
        rows.append(screen.text(7, row, 68))
        if rows[-1].startswith("╘"):
            break
    return rows


def main_screen(screen):
    return "*EXTRA BHR STUFF*" in "".join(screen.rows) and not screen.contains("ENGINE─")


class EngineSelect(LauncherCase):
    def setUp(self):
        super().setUp()
        engines.require_installed(self)
        self.home = tempfile.mkdtemp(prefix="bhr-engine-home-")
        self.addCleanup(shutil.rmtree, self.home, True)
        self.env = {"PATH": BIN + ":/usr/bin:/bin", "HOME": self.home,
                    "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"}

    def install_ports(self, names=PORT_NAMES, doom="dsda-doom", copies=False):
        """The ports of `names` in the game directory's bin folder, each the real program by
        its path (a copy where the system's games folder is hidden), and doom leading to
        `doom`."""
        folder = os.path.join(self.dir, BIN)
        os.makedirs(folder, exist_ok=True)
        os.chmod(self.dir, 0o755)
        for name in names:
            if copies:
                shutil.copy2(engines.PORTS[name].path, os.path.join(folder, name))
            else:
                os.symlink(engines.PORTS[name].path, os.path.join(folder, name))
        if doom:
            os.symlink(doom if copies else engines.PORTS[doom].path, os.path.join(folder, "doom"))

    def port_f9_rows(self, port, program):
        """F9's rows for `port` started as `program`: told the game directory's doom.wad, or
        the system's Freedoom where the directory has none."""
        here = os.path.lexists(os.path.join(self.dir, "doom.wad"))
        told, iwad, changes = port_told(port, "doom.wad" if here else SYSTEM_IWAD)
        return f9_rows(engine_rows(port, program), " ".join([program] + told), changes, iwad)

    def assertF9(self, session, port, program=None):
        """F9 names `port`, found as `program` (its own name in bin by default)."""
        program = program or "%s/%s" % (BIN, port)
        rows = self.port_f9_rows(port, program)
        session.send("F9")
        screen = session.wait_for("Length: ")
        self.assertEqual(shown_framed_notice(screen, rows), framed_notice(rows)[2], screen.dump())
        session.send("x")
        session.wait_for(closed("Length: "))

    def assertNotice(self, screen, rows):
        self.assertEqual(shown_framed_notice(screen, rows), framed_notice(rows)[2], screen.dump())

    def leave(self, session):
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)

    def test_choose_a_port_and_play_it_without_restarting(self):
        self.install_ports()
        os.symlink(engines.IWAD, os.path.join(self.dir, "doom.wad"))
        session, _ = self.launch_main(env=self.env)
        self.assertF9(session, "dsda-doom", "bin/doom")
        # Listed in the launcher's order, Automatic first and chosen.
        screen = session.press("F8")
        self.assertEqual(panel_rows(screen), [TOP, marked(AUTOMATIC, True, True)] + EVERY_PORT
                         + [BLANK, KEYS, BOTTOM], screen.dump())
        self.assertEqual(screen.bg_row(8)[6:74], "4" * 68, screen.dump())
        # Down, then back up with a letter: c is chocolate-doom.
        screen = session.press("Down", "Down", "c")
        self.assertEqual(panel_rows(screen)[1:6],
                         [marked(AUTOMATIC, chosen=True), marked(EVERY_PORT[0], cursor=True)]
                         + EVERY_PORT[1:], screen.dump())
        session.press("Enter")
        session.wait_for(main_screen)
        self.assertEqual(self.read(ENGINE_FILE), b"chocolate-doom\r\n")
        self.assertF9(session, "chocolate-doom")

        # F10 starts the real chocolate-doom at once.
        launcher = session.launcher_pid()
        session.send("F10")
        port = engines.PORTS["chocolate-doom"]
        deadline = time.monotonic() + 20
        history = ""
        while not engines.game_started(port, history):
            self.assertLess(time.monotonic(), deadline, history)
            time.sleep(0.1)
            history = session.tmux("capture-pane", "-p", "-J", "-S", "-", "-t", "bhr")
        self.assertEqual(engines.loaded_files(port, history), ["doom.wad"])
        children = child_pids(launcher)
        self.assertEqual(len(children), 1, history)
        os.kill(children[0], signal.SIGTERM)
        session.wait_for("chocolate-doom ended", timeout=15)
        session.send("x")
        session.wait_for(closed("Press any key"))
        self.leave(session)

        # The next start reads the choice: F9 names it, the panel marks it; Esc keeps it.
        session, _ = self.launch_main(env=self.env)
        self.assertF9(session, "chocolate-doom")
        screen = session.press("B")
        self.assertEqual(panel_rows(screen)[1:3],
                         [AUTOMATIC, marked(EVERY_PORT[0], True, True)], screen.dump())
        session.press("w", "Escape")
        session.wait_for(main_screen)
        self.assertF9(session, "chocolate-doom")
        self.leave(session)
        self.assertEqual(self.read(ENGINE_FILE), b"chocolate-doom\r\n")

    def test_an_engine_given_for_one_run_is_not_written(self):
        self.install_ports()
        woof = engines.PORTS["woof"].path
        session, _ = self.launch_main(env=self.env, args=["--engine", woof])
        screen = session.press("F8")
        note = "│    --engine plays this run: %s" % woof
        self.assertEqual(panel_rows(screen), [TOP, marked(AUTOMATIC, True, True)] + EVERY_PORT
                         + [BLANK, note.ljust(67) + "║", KEYS, BOTTOM], screen.dump())
        session.press("Down", "Escape")
        session.wait_for(main_screen)
        rows = self.port_f9_rows("woof", woof)
        session.send("F9")
        screen = session.wait_for("Length: ")
        self.assertNotice(screen, rows)
        session.send("x")
        session.wait_for(closed("Length: "))
        self.leave(session)
        self.assertFalse(os.path.lexists(self.path(ENGINE_FILE)))
        # A choice made during such a run plays at once and is kept.
        session, _ = self.launch_main(env=self.env, args=["--engine", woof])
        session.press("F8", "c", "c", "Enter")
        session.wait_for(main_screen)
        self.assertF9(session, "crispy-doom")
        self.leave(session)
        self.assertEqual(self.read(ENGINE_FILE), b"crispy-doom\r\n")

    def test_a_chosen_port_that_is_gone(self):
        # woof is chosen, and installed nowhere: the machine's games folder is hidden.
        self.install_ports(["crispy-doom"], doom=None, copies=True)
        with open(self.path(ENGINE_FILE), "wb") as f:
            f.write(b"woof\r\n")
        session, _ = self.launch_main(env=self.env, games="")
        launcher = session.launcher_pid()
        session.send("F10")
        rows = engine_rows("crispy-doom", "bin/crispy-doom") + [
            "", "woof, the engine chosen with F8, is not found: Automatic plays.", "",
            "Enter: play anyway   Esc: back"]
        self.assertNotice(session.wait_for("Enter: play anyway"), rows)
        session.press("Escape")
        session.wait_for(main_screen)
        self.assertEqual(child_pids(launcher), [])
        # The panel offers what is there; nothing is marked, the cursor stands on Automatic.
        screen = session.press("F8")
        self.assertEqual(panel_rows(screen)[1:3], [
            "│*   Automatic:      doom, else the first port: crispy-doom       *║",
            "│    crispy-doom:    bin/crispy-doom, network play                 ║"], screen.dump())
        session.press("Escape")
        session.wait_for(main_screen)
        self.leave(session)
        self.assertEqual(self.read(ENGINE_FILE), b"woof\r\n")

    def test_a_garbled_file_or_a_folder_in_its_place(self):
        self.install_ports()
        automatic = "Automatic plays; choosing an engine with F8 writes the file anew."
        known = "One of: Automatic, doom, chocolate-doom, crispy-doom, woof, dsda-doom."
        with open(self.path(ENGINE_FILE), "wb") as f:
            f.write(b"prboom-plus\n")
        session = self.launch(env=self.env)
        screen = session.wait_for(automatic)
        self.assertNotice(screen, ["bhrstart.eng holds \"prboom-plus\", which names no engine.",
                                   known, automatic])
        session.send("x")
        session.wait_for(main_screen)
        self.assertF9(session, "dsda-doom", "bin/doom")
        self.leave(session)
        self.assertEqual(self.read(ENGINE_FILE), b"prboom-plus\n")

        os.remove(self.path(ENGINE_FILE))
        os.mkdir(self.path(ENGINE_FILE))
        directory = "bhrstart.eng is a directory, not a regular file; it was left as it is."
        session = self.launch(env=self.env)
        self.assertNotice(session.wait_for(automatic), [directory, automatic])
        session.send("x")
        session.wait_for(main_screen)
        session.press("F8", "w", "Enter")
        screen = session.wait_for("chosen for this run only")
        self.assertNotice(screen, [directory, "woof is chosen for this run only."])
        session.send("x")
        session.wait_for(main_screen)
        self.assertF9(session, "woof")
        self.leave(session)
        self.assertTrue(os.path.isdir(self.path(ENGINE_FILE)))

    def test_a_directory_that_takes_no_new_file(self):
        # The launcher's own files are there and may be written; the directory takes no new
        # one. The superuser, whom permissions do not stop, plays another user for it.
        self.install_ports()
        for name, data in (("bhrstart.cfg", tmux_harness.settings_bytes()),
                           ("Bhrstart.bak", tmux_harness.settings_bytes()),
                           ("chstr", b"BHRSTART.CFG\r\n")):
            with open(self.path(name), "wb") as f:
                f.write(data)
            os.chmod(self.path(name), 0o666)
        binary = self.binary
        if os.geteuid() == 0:
            if shutil.which("setpriv") is None:
                tmux_harness.skip_or_fail(self, "needs setpriv (util-linux) to play another user")
            folder = tempfile.mkdtemp(prefix="bhr-nobody-")
            self.addCleanup(shutil.rmtree, folder, True)
            os.chmod(folder, 0o755)
            self.binary = os.path.join(folder, "as-nobody")
            with open(self.binary, "w") as f:
                f.write("#!/bin/sh\nexec setpriv --reuid=%d --regid=%d --clear-groups %s\n"
                        % (NOBODY, NOBODY, shlex.quote(binary)))
            os.chmod(self.binary, 0o755)
        else:
            os.chmod(self.dir, stat.S_IRUSR | stat.S_IXUSR | stat.S_IRGRP | stat.S_IXGRP)
            self.addCleanup(os.chmod, self.dir, 0o755)
        try:
            session, _ = self.launch_main(env=self.env)
        finally:
            self.binary = binary
        session.press("F8", "w", "Enter")
        screen = session.wait_for("chosen for this run only")
        self.assertNotice(screen, ["bhrstart.eng cannot be written (access denied).",
                                   "woof is chosen for this run only."])
        session.send("x")
        session.wait_for(main_screen)
        self.assertF9(session, "woof")
        self.leave(session)
        self.assertEqual(sorted(os.listdir(self.dir)),
                         sorted(["Bhrstart.bak", BIN, "bhrstart.cfg", "chstr"]))


if __name__ == "__main__":
    tmux_harness.main()
