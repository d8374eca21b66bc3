"""What the cases of network play through the launcher share: the game the players pick, a
launcher per player on a game directory of its own with a real port as its engine (in the
test's own network namespace, or in the LAN's other one, see netns.py), and the steps of a
game: F10, each player's place in the started game, the end of the engines and the launchers
coming back whole."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

import engines
import tmux_harness
from standins.recording import EXTRAS, at, write_settings
from tmux_harness import LauncherCase, child_pids

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "demo")
CHOCOLATE = engines.PORTS["chocolate-doom"].path
HOST_ADDRESS = "127.0.0.1:2342"

# The game the host picks: E2M8 (the typed episode and map), DeathMatch, skill 4, the Extras
# and Sounds patches. A joiner picks other options; its line takes only the files, which must
# be the same on both sides. The cursor starts on Build BHR.BAT.
GAME = dict(at(EXTRAS, 2), mapPick1=1, patchExtras=1, patchSounds=1)
HOST = dict(GAME, players2=1, connectModem=1, modemWait=1, gameDeathMatch=1, skillOn=1,
            skillValue=4)
JOINER = dict(GAME, players2=1, connectModem=1, modemCall=1, phoneNumber=HOST_ADDRESS,
              gameCooperative=1, skillOn=1, skillValue=1, episodeText=1, mapText=3)
# How every player's engine prints the host's game (skill from 0, deathmatch 2 = -altdeath).
HOST_GAME = "startskill 3  deathmatch: 2  startmap: 8  startepisode: 2"
FILES = ["DEX.WAD", "DFX.WAD", "bhr19.deh"]
# The batch file keeps the DOS game's line, through its serial driver (a modem game takes no
# number of players).
HOST_BATCH = "sersetup -wait -answer -devparm -warp 2 8 -altdeath -skill 4 -file dex.wad dfx.wad"
JOINER_BATCH = "sersetup -dial 127.0.0.1:2342 -devparm -warp 1 3 -skill 1 -file dex.wad dfx.wad"
# Every player's port is told the game directory's IWAD, Freedoom: Phase 1 as doom.wad.
IWAD_ARGS = ["-iwad", "doom.wad"]
IWAD_ROW = "IWAD: doom.wad, Freedoom: Phase 1"
JOINER_ARGS = IWAD_ARGS + ["-connect", HOST_ADDRESS, "-file", "DEX.WAD", "DFX.WAD", "-deh",
                           "bhr19.deh"]

# Every step's time limit: far above what it takes (a game starts about 2 s after its last
# player joined), so that a stuck step fails well before CTest's limit.
STEP_SECONDS = 15
MAIN_SCREEN = (lambda s: "BRASSHOLLOWRUN STARTUP" in s.row(1) and s.contains("*EXTRA BHR STUFF*")
               and not s.contains("Press any key"))

# The host's notice before its game starts, where the only device is the loopback one.
HOST_KEYS = "Enter: host the game   any other key: back"
ALONE = ["No network address: only this machine can join", "", HOST_KEYS]
# What F9 and the line say of a joining player's game.
HOST_CHOOSES = "The host chooses the map, skill and options"


class PeerSession(tmux_harness.Session):
    """A launcher whose tmux server, and so the launcher and all it starts, runs in another
    network namespace: the first tmux call, which starts the server, goes through `enter`."""

    def __init__(self, *args, enter, **kwargs):
        super().__init__(*args, **kwargs)
        self.enter = list(enter)

    def tmux(self, *args, check=True):
        if self.started:
            return super().tmux(*args, check=check)
        result = subprocess.run(
            self.enter + ["tmux", "-L", self.socket, "-f", "/dev/null", *args], env=self.env,
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, encoding="utf-8",
            errors="replace", timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout


class NetworkGames(LauncherCase):
    def setUp(self):
        super().setUp()
        engines.require_installed(self)

    def player(self, settings, port="chocolate-doom", enter=None):
        """A launcher on a game directory of its own (the demo's files, Freedoom as doom.wad)
        with these settings and the port as its engine, at its main screen; with `enter` (an
        nsenter prefix) in that network namespace."""
        self.new_game_dir()
        engines.game_directory(self.dir, DEMO)
        write_settings(self.dir, settings)
        home = tempfile.mkdtemp(prefix="bhr-engine-home-")
        self.addCleanup(shutil.rmtree, home, True)
        env = {"HOME": home, "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"}
        args = ["--engine", engines.PORTS[port].path]
        if enter is None:
            session, screen = self.launch_main(env=env, args=args)
        else:
            session = PeerSession(self.binary, self.dir, env=env, args=args, enter=enter)
            self.addCleanup(session.close)
            session.start()
            screen = session.wait_for(MAIN_SCREEN)
        session.port, session.main_screen = port, screen
        return session

    def history(self, session):
        """Everything the pane has shown, scrolled-off lines included, wrapped lines joined."""
        return session.tmux("capture-pane", "-p", "-J", "-S", "-", "-t", "bhr")

    def wait_history(self, session, pattern, what):
        deadline = time.monotonic() + STEP_SECONDS
        while not re.search(pattern, self.history(session), re.M):
            self.assertIsNone(session.exit_code(), self.history(session))
            self.assertLess(time.monotonic(), deadline,
                            "no %s:\n%s" % (what, self.history(session)))
            time.sleep(0.1)
        return self.history(session)

    def start(self, session, notice=None):
        """F10; with `notice`, the host's notice of where friends join shows those rows
        before anything runs, and Enter starts the game. Returns the engine once it runs."""
        session.send("F10")
        if notice is not None:
            screen = session.wait_for(lambda s: box_text(s, notice[0]), timeout=STEP_SECONDS)
            self.assertEqual(box_text(screen, notice[0]), notice, screen.dump())
            self.assertEqual(child_pids(session.launcher_pid()), [])
            session.send("Enter")
        return self.engine_started(session)

    def start_host(self, session, notice):
        """`start` for the host, whose game runs once its engine has joined its own server."""
        engine = self.start(session, notice)
        self.wait_history(session, r"^D_InitNetGame: Connected to local server$",
                          "host's own connection")
        return engine

    def search_and_join(self, session, listed):
        """F10 on a launcher whose connection asks: "Join a game on this network" in the box,
        "Searching... Esc stops" while the port's search runs, then the games it found, which
        must be the rows `listed` (the first under the cursor); Enter joins that one. Returns
        the engine once it runs."""
        session.send("F10")
        title = "Network game with " + session.port
        session.wait_for(lambda s: box_text(s, title), timeout=STEP_SECONDS)
        self.assertChosen(session.press("Down"), "Join a game on this network")
        session.send("Enter")
        screen = session.wait_for("Searching... Esc stops", timeout=STEP_SECONDS)
        self.assertEqual(box_text(screen, "Searching"), ["Searching... Esc stops"], screen.dump())
        found = "%d game%s on this network (%s)" % (
            len(listed), "" if len(listed) == 1 else "s", session.port)
        screen = session.wait_for(lambda s: box_text(s, found), timeout=STEP_SECONDS)
        self.assertEqual(box_text(screen, found),
                         [found, ""] + ["> " + listed[0]] + ["  " + row for row in listed[1:]]
                         + ["", "Enter: join the game   Esc: back"], screen.dump())
        self.assertEqual(child_pids(session.launcher_pid()), [], "the search has ended")
        session.send("Enter")
        return self.engine_started(session)

    def engine_started(self, session):
        """The engine, the launcher's one child, once it runs."""
        launcher = session.launcher_pid()
        deadline = time.monotonic() + STEP_SECONDS
        while not (children := child_pids(launcher)):
            self.assertLess(time.monotonic(), deadline, session.capture().dump())
            time.sleep(0.05)
        self.assertEqual(len(children), 1)
        session.launcher, session.engine = launcher, children[0]
        return session.engine

    def arguments(self, pid):
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read().decode().split("\0")[:-1]

    def place(self, session, players):
        """The place the engine reports in the started game ("player K of N"); checks that
        the game then really started and that it has the host's options."""
        pattern = r"^player (\d) of %d \(%d nodes\)$" % (players, players)
        output = self.wait_history(session, pattern, "place in a game of %d" % players)
        found = re.search(pattern, output, re.M)
        output = self.wait_history(session, pattern + r"[\s\S]*^ST_Init: Init status bar\.",
                                   "game start")
        self.assertIn(HOST_GAME, output)
        self.assertNotIn("does not match server", output)
        loaded = engines.loaded_files(engines.PORTS[session.port], output)
        # The IWAD first; chocolate-doom loads the patch before the PWADs.
        self.assertEqual(loaded[0], "doom.wad", output)
        self.assertCountEqual(loaded[1:], FILES, output)
        return int(found.group(1))

    def still_playing(self, sessions):
        """Every engine still runs a moment after the start (a missing level or a lost
        server ends it within that time)."""
        time.sleep(engines.SETTLE_SECONDS)
        for session in sessions:
            self.assertEqual(child_pids(session.launcher), [session.engine],
                             self.history(session))

    def end_game(self, sessions):
        """SIGTERM to every engine, joiners first; each launcher names the end, comes back
        whole after a key, and Esc ends it with 0 and the terminal as it was. The players
        take each step side by side."""
        for session in reversed(sessions):
            os.kill(session.engine, signal.SIGTERM)
        for session in sessions:
            ending = "%s ended by signal 15 (Terminated)" % session.port
            screen = session.wait_for(lambda s: s.contains(ending) and s.contains("Press any key"),
                                      timeout=STEP_SECONDS)
            self.assertFalse(screen.contains("BRASSHOLLOWRUN STARTUP"), screen.dump())
        for session in sessions:
            session.send("x")
        for session in sessions:
            screen = session.wait_for(MAIN_SCREEN, timeout=STEP_SECONDS)
            self.assertEqual(screen.rows, session.main_screen.rows, screen.dump())
            self.assertEqual(visible(screen), visible(session.main_screen), screen.dump())
            self.assertEqual(child_pids(session.launcher), [])
        for session in sessions:
            session.send("Escape")
        for session in sessions:
            self.assertEqual(session.wait_exit(), 0)
            self.assertTerminalRestored(session)

    def assertChosen(self, screen, text):
        """The choice showing `text` is the bright one of the box (white; the others are
        yellow)."""
        for row in range(1, tmux_harness.ROWS + 1):
            at = screen.row(row).find(text)
            if at >= 0:
                colours = screen.fg_row(row)[at:at + len(text)]
                self.assertEqual(colours, "f" * len(text), screen.dump())
                return
        self.fail("no %r:\n%s" % (text, screen.dump()))



def visible(screen):
    """What the user sees of a screen, row by row: each cell's character and background, the
    foreground where the character shows it, and the cursor's place."""
    return ([[(c.char, c.bg, c.reverse, (c.fg, c.bold) if c.char.strip() else None) for c in row]
             for row in screen.grid], screen.cursor)


def box_text(screen, first):
    """The text inside the framed box whose first row begins with `first`, row by row,
    blanks at the end left out; [] when no box shows it."""
    rows = screen.rows
    for top, row in enumerate(rows):
        at = row.find("│ " + first)
        if at < 0:
            continue
        right = row.find("║", at)
        inside = []
        for row in rows[top:]:
            if row[at] != "│" or row[right] != "║":
                break
            inside.append(row[at + 2:right].rstrip())
        return inside
    return []
