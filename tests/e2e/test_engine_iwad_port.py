"""The IWAD a real port plays, from a game directory that holds none: the launcher finds
Debian's Freedoom: Phase 1 where the ports look (/usr/share/games/doom, through the XDG data
folders), names it in F9 and tells chocolate-doom with -iwad, whose output loads it. With only
Freedoom: Phase 2 about, the notice before the launch says what was found and what the add-on
needs; Esc goes back with nothing run, Enter plays with the port's own choice."""

import os
import shutil
import signal
import tempfile
import time

import engines
import tmux_harness
from standins.notices import (engine_rows, f9_rows, framed_notice, shown_framed_notice,
                              wrapped_rows)
from standins.recording import MAP, at, write_settings
from tmux_harness import LauncherCase, child_pids

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "demo")
STAND_INS = ("doom", "deusf", "DEHACKED")
PORT = "chocolate-doom"
PLAY_OR_BACK = "Enter: play anyway   Esc: back"


class IwadOfThePort(LauncherCase):
    def setUp(self):
        super().setUp()
        engines.require_installed(self, ports=(PORT,))
        self.scratch = tempfile.mkdtemp(prefix="bhr-iwad-port-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        for name in os.listdir(DEMO):
            source = os.path.join(DEMO, name)
            if os.path.isfile(source) and not name.startswith(".") and name not in STAND_INS:
                shutil.copy(source, self.dir)
        write_settings(self.dir, at(MAP, 1))
        self.port = engines.PORTS[PORT]
        self.home = os.path.join(self.scratch, "home")
        os.mkdir(self.home)

    def start_port(self, data_dirs):
        """The launcher with the port, the XDG data folders `data_dirs` and nothing else to look
        in for an IWAD."""
        nowhere = os.path.join(self.scratch, "nowhere")
        env = {"HOME": self.home, "XDG_DATA_HOME": nowhere, "XDG_DATA_DIRS": data_dirs,
               "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"}
        session, _ = self.launch_main(args=["--engine", self.port.path], env=env)
        return session

    def test_freedoom_of_the_system_is_found_and_loaded(self):
        session = self.start_port("/usr/local/share:/usr/share")
        line = " ".join([self.port.path, "-iwad", engines.IWAD, "-deh", "bhr19.deh"])
        rows = f9_rows(engine_rows(PORT, self.port.path), line,
                       iwad="IWAD: %s, Freedoom: Phase 1" % engines.IWAD)
        session.send("F9")
        screen = session.wait_for("Length: ")
        self.assertEqual(shown_framed_notice(screen, rows), framed_notice(rows)[2], screen.dump())
        session.send("x")
        session.wait_for(lambda s: not s.contains("Length: "))
        launcher = session.launcher_pid()
        session.send("F10")
        deadline = time.monotonic() + 20
        history = ""
        while not engines.game_started(self.port, history):
            self.assertLess(time.monotonic(), deadline, history)
            time.sleep(0.1)
            history = session.tmux("capture-pane", "-p", "-J", "-S", "-", "-t", "bhr")
        self.assertIn("adding %s" % engines.IWAD, history)
        self.assertEqual(engines.loaded_files(self.port, history)[0], "freedoom1.wad")
        children = child_pids(launcher)
        self.assertEqual(len(children), 1, history)
        os.kill(children[0], signal.SIGTERM)
        session.wait_for("%s ended" % PORT, timeout=15)
        session.send("x")
        session.wait_for(lambda s: not s.contains("Press any key"))
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)

    def test_only_doom_ii_about_is_named_before_the_launch(self):
        # Freedoom: Phase 2 alone, in a data folder of the test's own.
        folder = os.path.join(self.scratch, "data", "games", "doom")
        os.makedirs(folder)
        freedoom2 = os.path.join(os.path.dirname(engines.IWAD), "freedoom2.wad")
        os.symlink(freedoom2, os.path.join(folder, "freedoom2.wad"))
        session = self.start_port(os.path.join(self.scratch, "data"))
        launcher = session.launcher_pid()
        session.send("F10")
        rows = engine_rows(PORT, self.port.path) + [""] + wrapped_rows(
            "Only freedoom2.wad (Freedoom: Phase 2) was found, in %s." % folder) + [
            "BHR needs DOOM, The Ultimate DOOM or Freedoom: Phase 1.",
            "Put doom.wad in this directory, or name its folder in DOOMWADDIR.", "", PLAY_OR_BACK]
        screen = session.wait_for(PLAY_OR_BACK)
        self.assertEqual(shown_framed_notice(screen, rows), framed_notice(rows)[2], screen.dump())
        session.send("Escape")
        session.wait_for(lambda s: not s.contains(PLAY_OR_BACK))
        self.assertEqual(child_pids(launcher), [])
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)


if __name__ == "__main__":
    tmux_harness.main()
