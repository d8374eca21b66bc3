"""Which program plays, end to end, in scratch folders of links (never the machine's own
alternatives): the launcher's games folder is a folder of the test's (a mount namespace of
its own), PATH a folder of the test's. The `doom` found first (game directory, PATH, games
folder) plays, and the file its links come to names the port; a `doom` that is some other
program gets the DOS line through the built-in interpreter; with no doom at all the first of
chocolate-doom, crispy-doom, woof and dsda-doom found plays. F9 names the engine, F10 starts
the line F9 shows. The port stand-ins record what they were started with; one case plays the
real woof as the games folder's `doom`."""

import os
import signal
import shutil
import tempfile
import time

import engines
import tmux_harness
from standins.notices import engine_rows, f9_rows, framed_notice, port_told, shown_framed_notice
from standins.ports import closed, forget_starts, stand_in, starts
from standins.recording import MAP, RECORDER, Record, at, write_settings
from tmux_harness import LauncherCase, child_pids

# A fixed level with the Levels patch: the DOS line, and what a port receives.
FIELDS = dict(at(MAP, 1), mapPick2=1, patchLevels=1)
DOS_LINE = "doom -devparm -warp 2 8 -file dlv.wad dfl.wad"
PORT_ARGS = ["-warp", "2", "8", "-file", "DLV.WAD", "dfl.wad", "-deh", "bhr19.deh"]
PORT_CHANGES = ["-devparm left out"]
GAME_FILES = ("DLV.WAD", "dfl.wad", "bhr19.deh")

# Where the links and stand-ins go: the game directory, a folder put first on PATH, and the
# folder that stands in for /usr/games.
GAME, BIN, GAMES = "game", "bin", "games"

# Each case: what it shows, the links {(folder, name): target}, where a target is a port
# stand-in ("port:NAME"), some other program ("other:NAME") or another link of the case; the
# engine F9 names (port, path as found) or None for the DOS line; the program that runs.
CASES = [
    ("doom in the game directory comes first",
     {(GAME, "doom"): "port:crispy-doom", (BIN, "doom"): "port:dsda-doom",
      (GAMES, "doom"): "port:woof"},
     ("crispy-doom", "./doom"), "crispy-doom"),
    ("doom on PATH, through a chain of links, before the games folder",
     {(BIN, "doom"): "bin/doom.alternative", (BIN, "doom.alternative"): "port:dsda-doom",
      (GAMES, "doom"): "port:woof", (GAMES, "chocolate-doom"): "port:chocolate-doom"},
     ("dsda-doom", "{bin}/doom"), "dsda-doom"),
    ("the games folder's doom, as Debian installs the alternative",
     {(GAMES, "doom"): "port:woof", (BIN, "crispy-doom"): "port:crispy-doom"},
     ("woof", "/usr/games/doom"), "woof"),
    ("a doom that is no port gets the DOS line",
     {(GAME, "doom"): "other:mygame", (BIN, "chocolate-doom"): "port:chocolate-doom"},
     None, "mygame"),
    ("no doom: crispy-doom comes before woof, wherever each is",
     {(BIN, "woof"): "port:woof", (GAMES, "crispy-doom"): "port:crispy-doom",
      (GAME, "dsda-doom"): "port:dsda-doom"},
     ("crispy-doom", "/usr/games/crispy-doom"), "crispy-doom"),
    ("no doom: the last port in the order when it is the only one",
     {(GAMES, "dsda-doom"): "port:dsda-doom", (GAMES, "woof-setup"): "other:woof-setup"},
     ("dsda-doom", "/usr/games/dsda-doom"), "dsda-doom"),
]

class EngineDetection(LauncherCase):
    def setUp(self):
        super().setUp()
        self.record = Record()
        self.addCleanup(self.record.remove)

    def folders(self):
        """Fresh game directory, PATH folder, games folder and stand-ins folder."""
        self.new_game_dir()
        forget_starts(self.record)
        root = tempfile.mkdtemp(prefix="bhr-detect-")
        self.addCleanup(shutil.rmtree, root, True)
        places = {GAME: self.dir}
        for name in (BIN, GAMES, "ports"):
            places[name] = os.path.join(root, name)
            os.mkdir(places[name])
        return places

    def f9_and_f10(self, session, rows, program, args):
        """F9 shows `rows`; F10 then starts `program` with `args`, once."""
        session.send("F9")
        screen = session.wait_for("Length: ")
        self.assertEqual(shown_framed_notice(screen, rows), framed_notice(rows)[2], screen.dump())
        session.send("Escape")
        session.wait_for(closed("Length: "))
        self.assertEqual(starts(self.record), [])
        session.send("F10")
        session.wait_for(lambda s: starts(self.record) and closed("Length: ")(s))
        self.assertEqual(starts(self.record), [" ".join([program] + args)])

    def test_the_engine_found(self):
        for name, links, engine, runs in CASES:
            with self.subTest(name):
                places = self.folders()
                for (folder, link), target in links.items():
                    path = os.path.join(places[folder], link)
                    kind, _, program = target.partition(":")
                    if kind in ("port", "other"):
                        target = os.path.join(places["ports"], program)
                        stand_in(target, program)
                    else:
                        target = os.path.join(os.path.dirname(places[BIN]), target)
                    os.symlink(target, path)
                for file in GAME_FILES:
                    open(os.path.join(self.dir, file), "wb").close()
                write_settings(self.dir, FIELDS)
                env = dict(self.record.env(), PATH=places[BIN] + ":/usr/bin:/bin",
                           SDL_VIDEODRIVER="dummy")
                session, _ = self.launch_main(env=env, games=places[GAMES])
                if engine:
                    port, path = engine[0], engine[1].format(bin=places[BIN])
                    told, iwad, first = port_told(port)
                    rows = f9_rows(engine_rows(port, path), " ".join([path] + told + PORT_ARGS),
                                   first + PORT_CHANGES, iwad)
                    self.f9_and_f10(session, rows, runs, told + PORT_ARGS)
                else:
                    rows = [DOS_LINE, "", "Length: %d characters" % len(DOS_LINE)]
                    self.f9_and_f10(session, rows, runs, DOS_LINE.split()[1:])
                session.press("Escape")
                self.assertEqual(session.wait_exit(), 0)

    def test_engine_given_or_an_interpreter_of_the_users_own(self):
        # --engine wins over a doom in the game directory, and starts directly even where
        # COMSPEC names an interpreter; without --engine that interpreter gets the DOS line.
        ports = tempfile.mkdtemp(prefix="bhr-detect-")
        self.addCleanup(shutil.rmtree, ports, True)
        stand_in(os.path.join(ports, "woof"), "woof")
        stand_in(os.path.join(ports, "mygame"), "mygame")
        told, iwad, first = port_told("woof")
        cases = [
            ("--engine with a port", ["--engine", os.path.join(ports, "woof")], None,
             engine_rows("woof", ports + "/woof"), "woof", told + PORT_ARGS, first + PORT_CHANGES,
             iwad),
            ("--engine with a port, COMSPEC set", ["--engine", os.path.join(ports, "woof")],
             RECORDER, engine_rows("woof", ports + "/woof"), "woof", told + PORT_ARGS,
             first + PORT_CHANGES, iwad),
            ("--engine with a program that is no port", ["--engine", ports + "/mygame"], None,
             engine_rows("mygame", ports + "/mygame"), "mygame", DOS_LINE.split()[1:], [], None),
        ]
        for name, args, comspec, engine, program, program_args, changes, iwad in cases:
            with self.subTest(name):
                self.new_game_dir()
                forget_starts(self.record)
                stand_in(os.path.join(self.dir, "doom"), "doom")
                for file in GAME_FILES:
                    open(os.path.join(self.dir, file), "wb").close()
                write_settings(self.dir, FIELDS)
                session, _ = self.launch_main(comspec=comspec, args=args, env=dict(
                    self.record.env(), SDL_VIDEODRIVER="dummy"))
                path = args[1]
                rows = f9_rows(engine, " ".join([path] + program_args), changes, iwad)
                self.f9_and_f10(session, rows, program, program_args)
                session.press("Escape")
                self.assertEqual(session.wait_exit(), 0)
        # COMSPEC and no --engine: the interpreter of the user's own gets the DOS line and
        # finds the game (here a port's doom) its own way.
        self.new_game_dir()
        forget_starts(self.record)
        os.symlink(os.path.join(ports, "woof"), os.path.join(self.dir, "doom"))
        for file in GAME_FILES:
            open(os.path.join(self.dir, file), "wb").close()
        write_settings(self.dir, FIELDS)
        session, _ = self.launch_main(comspec=RECORDER, env=self.record.env())
        rows = [DOS_LINE, "", "Length: %d characters" % len(DOS_LINE)]
        session.send("F9")
        screen = session.wait_for("Length: ")
        self.assertEqual(shown_framed_notice(screen, rows), framed_notice(rows)[2], screen.dump())
        session.send("Escape")
        session.wait_for(closed("Length: "))
        session.send("F10")
        session.wait_for(lambda s: self.record.calls() and closed("Length: ")(s))
        self.assertEqual(self.record.calls(), [("recorder", ["/C " + DOS_LINE])])
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)

    def test_the_real_woof_as_the_games_folders_doom(self):
        if engines.missing_ports("woof") or not os.path.isfile(engines.IWAD):
            tmux_harness.skip_or_fail(self, "not installed: woof-doom or freedoom "
                                      "(tools/install-deps test)")
        places = self.folders()
        # The real program under its own name, and doom a link to it.
        woof = os.path.join(places[GAMES], "woof")
        try:
            os.link(engines.PORTS["woof"].path, woof)
        except OSError:
            shutil.copy2(engines.PORTS["woof"].path, woof)
        os.symlink("woof", os.path.join(places[GAMES], "doom"))
        os.symlink(engines.IWAD, os.path.join(self.dir, "doom.wad"))
        home = tempfile.mkdtemp(prefix="bhr-engine-home-")
        self.addCleanup(shutil.rmtree, home, True)
        env = {"PATH": "/usr/bin:/bin", "HOME": home, "SDL_VIDEODRIVER": "dummy",
               "SDL_AUDIODRIVER": "dummy"}
        session, _ = self.launch_main(env=env, games=places[GAMES])
        told, iwad, changes = port_told("woof", "doom.wad")
        rows = f9_rows(engine_rows("woof", "/usr/games/doom"),
                       " ".join(["/usr/games/doom"] + told), changes, iwad)
        session.send("F9")
        screen = session.wait_for("Length: ")
        self.assertEqual(shown_framed_notice(screen, rows), framed_notice(rows)[2], screen.dump())
        session.send("x")
        session.wait_for(closed("Length: "))
        session.send("F10")
        launcher = session.launcher_pid()
        deadline = time.monotonic() + 20
        history = ""
        while not engines.game_started(engines.PORTS["woof"], history):
            self.assertLess(time.monotonic(), deadline, history)
            time.sleep(0.1)
            history = session.tmux("capture-pane", "-p", "-J", "-S", "-", "-t", "bhr")
        self.assertEqual(engines.loaded_files(engines.PORTS["woof"], history), ["doom.wad"])
        time.sleep(engines.SETTLE_SECONDS)
        children = child_pids(launcher)
        self.assertEqual(len(children), 1, history)
        os.kill(children[0], signal.SIGTERM)
        session.wait_for("woof ended with exit code 255", timeout=15)
        session.send("x")
        session.wait_for(closed("Press any key"))
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)


if __name__ == "__main__":
    tmux_harness.main()
