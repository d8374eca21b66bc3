"""Network play through the launcher: two or three launchers, each in a game directory of its
own and a terminal of its own, start one real game together. The host picks Modem and "Wait
for call", each joiner Modem and "Call" with the host's address as the dial text; F10 on each
starts the engine, and the engines' own lines show each player's place in the started game.
Once the engines are ended, every launcher names the end, comes back whole after a key and
leaves cleanly. Also what the user sees where a network game cannot or need not start at
once: dsda-doom's notice, and the box that asks whether to host or to join.

The host's server takes UDP port 2342 on every interface. So the whole test process runs in a
network namespace it makes for itself, with only a loopback device: its tmux servers, the
launchers and every engine they start are in it, and nothing outside sees them. A guard
process there ends everything in the namespace when the test process goes, even when it is
killed."""

import fcntl
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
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
JOINER_ARGS = ["-connect", HOST_ADDRESS, "-file", "DEX.WAD", "DFX.WAD", "-deh", "bhr19.deh"]

# Every step's time limit: far above what it takes (a game starts about 2 s after its last
# player joined), so that a stuck step fails well before CTest's limit.
STEP_SECONDS = 15
MAIN_SCREEN = (lambda s: "BRASSHOLLOWRUN STARTUP" in s.row(1) and s.contains("*EXTRA BHR STUFF*")
               and not s.contains("Press any key"))


class NetworkGames(LauncherCase):
    def setUp(self):
        super().setUp()
        engines.require_installed(self)

    def player(self, settings, port="chocolate-doom"):
        """A launcher on a game directory of its own (the demo's files, Freedoom as doom.wad)
        with these settings and the port as its engine, at its main screen."""
        self.new_game_dir()
        engines.game_directory(self.dir, DEMO)
        write_settings(self.dir, settings)
        home = tempfile.mkdtemp(prefix="bhr-engine-home-")
        self.addCleanup(shutil.rmtree, home, True)
        env = {"HOME": home, "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"}
        session, screen = self.launch_main(env=env, args=["--engine", engines.PORTS[port].path])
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

    def start(self, session):
        """F10; returns the engine, the launcher's one child, once it runs."""
        session.send("F10")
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

    def test_two_launchers_play_one_game(self):
        for port in ("chocolate-doom", "crispy-doom"):
            with self.subTest(port=port):
                path = engines.PORTS[port].path
                host, joiner = self.player(HOST, port), self.player(JOINER, port)
                self.start(host)
                self.wait_history(host, r"^D_InitNetGame: Connected to local server$",
                                  "host's own connection")
                self.start(joiner)
                self.assertEqual(self.place(host, 2), 1)
                self.assertEqual(self.place(joiner, 2), 2)
                self.assertIn("D_InitNetGame: Connected to 127.0.0.1", self.history(joiner))
                self.still_playing([host, joiner])
                # What each engine was given: the host the default port, the joiner only the
                # way to the host and the files.
                hosting = self.arguments(host.engine)
                self.assertEqual(hosting[:4], [path, "-privateserver", "-nodes", "2"])
                self.assertNotIn("-port", hosting)
                self.assertEqual(self.arguments(joiner.engine), [path] + JOINER_ARGS)
                self.end_game([host, joiner])

    def test_a_host_for_three_waits_for_both_joiners(self):
        host = self.player(dict(HOST, players2=0, players3=1))
        first, second = self.player(JOINER), self.player(JOINER)
        # Build BHR.BAT (under the cursor) keeps the DOS game's line; no box asks anything.
        for session, line in ((host, HOST_BATCH), (first, JOINER_BATCH)):
            self.assertTrue(session.press("Enter").contains("BHR.BAT created"))
            session.press("x")
            session.wait_for(MAIN_SCREEN)
            with open(os.path.join(session.workdir, "bhr.bat"), "rb") as f:
                self.assertEqual(f.read().decode(), "@echo off\r\n%s\r\n" % line)
        self.start(host)
        self.wait_history(host, r"^D_InitNetGame: Connected to local server$",
                          "host's own connection")
        self.start(first)
        self.wait_history(first, r"^D_InitNetGame: Connected to 127\.0\.0\.1$",
                          "first joiner's connection")
        # Two players would have started by now; three wait for the third.
        time.sleep(engines.SETTLE_SECONDS + 1)
        for session in (host, first):
            self.assertNotRegex(self.history(session), r"(?m)^player \d of")
            self.assertEqual(child_pids(session.launcher), [session.engine])
        self.start(second)
        self.assertEqual(self.place(host, 3), 1)
        self.assertEqual(sorted([self.place(first, 3), self.place(second, 3)]), [2, 3])
        self.still_playing([host, first, second])
        self.end_game([host, first, second])

    def test_dsda_doom_has_no_network_play(self):
        session = self.player(HOST, "dsda-doom")
        # Every port with network play is installed here; the hint goes below their names.
        notice = ["dsda-doom has no network play.",
                  "Ports here that have it: chocolate-doom, crispy-doom, woof",
                  "(bhrstart --engine NAME)."]
        launcher = session.launcher_pid()
        for key in ("F10", "F9"):
            with self.subTest(key=key):
                screen = session.press(key)
                self.assertEqual(box_text(screen, notice[0]), notice, screen.dump())
                self.assertEqual(child_pids(launcher), [])
                session.press("x")
                session.wait_for(MAIN_SCREEN)
                self.assertEqual(child_pids(launcher), [])
        # Nor did it run for a moment: dsda-doom's first lines name the files it adds.
        self.assertNotIn(" adding ", self.history(session))
        self.assertNotIn("Playing:", self.history(session))
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)

    def test_the_box_asks_whether_to_host_or_to_join(self):
        session = self.player(dict(GAME, connectIpx=1, players2=1, phoneNumber="127.0.0.1"))
        launcher = session.launcher_pid()
        title = "Network game with chocolate-doom"
        host, join = "Host a game for 2 players", "Join a game at 127.0.0.1"
        # F9 asks too, and shows what the answer makes of the line; F10 with Esc runs nothing.
        screen = session.press("F9")
        self.assertEqual(box_text(screen, title), [title, "", "> " + host, "  " + join],
                         screen.dump())
        self.assertChosen(screen, host)
        screen = session.press("Down")
        self.assertEqual(box_text(screen, title), [title, "", "  " + host, "> " + join],
                         screen.dump())
        self.assertChosen(screen, join)
        screen = session.press("Enter")
        shown = box_text(screen, "Engine: ")
        self.assertEqual(shown[:3], ["Engine: chocolate-doom (%s)" % CHOCOLATE,
                                     "Join 127.0.0.1", ""], screen.dump())
        # The line, wrapped at the box's width.
        line = " ".join([CHOCOLATE, "-connect", "127.0.0.1", "-file", "DEX.WAD", "DFX.WAD",
                         "-deh", "bhr19.deh"])
        self.assertEqual(shown[3:5], [line[:76], line[76:]], screen.dump())
        session.press("x")
        session.wait_for(MAIN_SCREEN)
        # A choice's first letter picks it.
        session.press("F9")
        self.assertChosen(session.press("j"), join)
        self.assertChosen(session.press("h"), host)
        screen = session.press("Enter")
        self.assertEqual(box_text(screen, "Engine: ")[1], "Host for 2 players on port 2342",
                         screen.dump())
        session.press("x")
        session.wait_for(MAIN_SCREEN)
        screen = session.press("F10")
        self.assertEqual(box_text(screen, title)[0], title, screen.dump())
        screen = session.press("Escape")
        self.assertEqual(screen.rows, session.main_screen.rows, screen.dump())
        self.assertEqual(visible(screen), visible(session.main_screen), screen.dump())
        self.assertEqual(child_pids(launcher), [])
        self.assertNotIn("adding", self.history(session))
        session.press("Escape")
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


# The namespace: made by the process CTest starts, which runs the test again inside it.
INSIDE = "BHR_TEST_OUTER_NETWORK"


def run_inside_network_namespace():
    """Runs this test file again in a network namespace of its own and ends with its exit
    code; returns at once when this is that run."""
    if INSIDE in os.environ:
        return
    # Not as root: a user namespace of its own gives the right to make the network one.
    unshare = ["unshare", "--net"] + ([] if os.geteuid() == 0 else ["--map-root-user"])
    if shutil.which("unshare") is None or subprocess.run(
            unshare + ["true"], stderr=subprocess.DEVNULL).returncode != 0:
        print("no network namespace can be made here (unshare --net)", file=sys.stderr)
        sys.exit(1 if tmux_harness.REQUIRE_ALL else 77)
    env = dict(os.environ, **{INSIDE: os.readlink("/proc/self/ns/net")})
    sys.exit(subprocess.run(unshare + [sys.executable, "-B", os.path.abspath(__file__)]
                            + sys.argv[1:], env=env).returncode)


def bring_loopback_up():
    """Switches the namespace's loopback device on and checks that it is the only device."""
    SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 0x1
    if os.readlink("/proc/self/ns/net") == os.environ[INSIDE]:
        sys.exit("still in the machine's own network namespace")
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sh22x", b"lo", 0)
        flags = struct.unpack("16sh", fcntl.ioctl(s, SIOCGIFFLAGS, request)[:18])[1]
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sh22x", b"lo", flags | IFF_UP))
    with open("/proc/self/net/dev") as f:
        devices = [line.split(":")[0].strip() for line in f.readlines()[2:]]
    if devices != ["lo"]:
        sys.exit("network devices besides the loopback one: %s" % devices)


# Waits until the test process has gone (its end of the pipe on stdin closes), then kills
# every other process of this network namespace: tmux servers, launchers, engines. Never in
# the machine's own namespace (the one the test started in, or init's).
_GUARD = r"""
import os, signal, sys

def namespace(pid):
    try:
        return os.readlink("/proc/%s/ns/net" % pid)
    except OSError:  # gone, or another's
        return None

own = namespace("self")
if own in (os.environ["OUTER"], namespace(1)):
    sys.exit("the guard is not in a network namespace of the test's own")
sys.stdin.buffer.read()
for entry in os.listdir("/proc"):
    if entry.isdigit() and int(entry) != os.getpid() and namespace(entry) == own:
        try:
            os.kill(int(entry), signal.SIGKILL)
        except OSError:
            pass
""".replace("OUTER", INSIDE)


def start_guard():
    """The guard, started through a process that ends at once, so that it is nobody's child
    that a killer of the test's process tree would take along."""
    reading, writing = os.pipe()  # the writing end stays with this process alone
    subprocess.run([sys.executable, "-c",
                    "import subprocess, sys; subprocess.Popen([sys.executable, '-c', sys.argv[1]],"
                    " stdin=0, start_new_session=True)", _GUARD], stdin=reading, check=True)
    os.close(reading)
    return writing


if __name__ == "__main__":
    run_inside_network_namespace()
    bring_loopback_up()
    guard = start_guard()
    tmux_harness.main()
