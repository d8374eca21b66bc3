"""The launcher with each of Debian's four source ports, pinned by path (--engine), headless,
in a game directory of the demo's files with Freedoom as doom.wad. One launcher session per
port, the ports side by side. In each: F10 with the start settings; Build Graphics and Build
Floor Tiles, which deutex does for real, then a fixed level with all four patches, so that
the merged DSP.WAD and dfl.wad are loaded into a level (unmerged they stop chocolate-doom
there); the timer, skill and turbo at their edges and beyond them, as a hand-edited settings
file may hold them; file names in another case on disk; a missing file played anyway; the
game's IWAD in its DOS spelling, DOOM.WAD.

Every time, F9 shows the engine and the line it receives with what was changed for it; F10
starts exactly that line (the launcher's child is the engine itself), the engine reports
adding every file of the line and is still playing a moment later. The launcher's options give
the engine no way to quit, so the test ends it with SIGTERM, as closing its window would: the
engine's words stay with a line naming how it ended and "Press any key", and after the key the
launcher's screen is back as it was before F10. At the end Esc leaves with exit code 0 and the
terminal as it was."""

import os
import shutil
import signal
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field

import engines
import tmux_harness
from standins.notices import engine_rows, f9_rows, framed_notice, shown_framed_notice
from standins.recording import EXTRAS, MAP, at, write_settings
from tmux_harness import LauncherCase, Session, child_pids

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "demo")
# The demo's stand-ins for the game and its tools stay out: deutex merges, the port loads the
# DeHackEd patch itself.
STAND_INS = ("doom", "deusf", "DEHACKED")

# How each port ends on SIGTERM: chocolate-doom and crispy-doom die by it, dsda-doom and woof
# catch it and exit with 255.
ENDINGS = {
    "chocolate-doom": "chocolate-doom ended by signal 15 (Terminated)",
    "crispy-doom": "crispy-doom ended by signal 15 (Terminated)",
    "dsda-doom": "dsda-doom ended with exit code 255",
    "woof": "woof ended with exit code 255",
}

# The fixed level each port plays with all four patches: the item of the MAP window (its
# mapPick number) and the map of episode 2 it warps to.
LEVELS = {"chocolate-doom": (3, "2"), "crispy-doom": (4, "3"), "dsda-doom": (2, "8"),
          "woof": (9, "9")}

# The add-on's patches as the line names them (dsp.wad ... dfx.wad), as they are on disk after
# the two build steps: the demo's DLV.WAD, DEX.WAD and DFX.WAD, deutex's DSP.WAD and dfl.wad.
PATCHED = ["DSP.WAD", "DLV.WAD", "dfl.wad", "DEX.WAD", "DFX.WAD"]
EVERY_PATCH = dict(patchSprites=1, patchSounds=1, patchLevels=1, patchExtras=1)

# Timer, turbo and skill as the settings file holds them, and as each port receives them:
# dsda-doom takes a timer from 1, a turbo of 10..255 and a skill of 1..5, woof a timer from 0,
# a turbo of 10..400 and a skill of 1..5; chocolate-doom and crispy-doom take any number but a
# turbo outside 10..400.
NUMBERS = {
    "the top of the entries": ((99, 255, 5), {}),
    "above the ranges": ((0, 300, 6), {"dsda-doom": (1, 255, 5), "woof": (0, 300, 5)}),
    "below the ranges": ((-1, -5, 0), {"chocolate-doom": (-1, 10, 0), "crispy-doom": (-1, 10, 0),
                                       "dsda-doom": (1, 10, 1), "woof": (0, 10, 1)}),
}


@dataclass
class Game:
    """One F10: the settings, the engine's arguments after its program, the rows F9 shows
    below them, the files the engine adds (the IWAD first) and, when the line names files
    that are not there, the rows of the notice before the launch."""

    name: str
    settings: dict
    args: list
    changes: list = field(default_factory=list)
    added: list = field(default_factory=list)
    missing: list = None
    # How long it must go on playing: a bad level or sprite stops a game up to 1.2 s after its
    # start; a refused option or file stops it before its start line.
    settle: float = 1.0


def games(port):
    episode_map, digit = LEVELS[port]
    yield Game("start settings", {}, ["-deh", "bhr19.deh"], added=["doom.wad", "bhr19.deh"])
    yield "build"
    yield Game("a fixed level with every patch",
               dict(EVERY_PATCH, **{"mapPick%d" % episode_map: 1}),
               ["-warp", "2", digit, "-file"] + PATCHED + ["-deh", "bhr19.deh"],
               ["-devparm left out"], ["doom.wad"] + PATCHED + ["bhr19.deh"],
               settle=engines.SETTLE_SECONDS)
    for name, (given, kept) in NUMBERS.items():
        taken = kept.get(port, given)
        yield Game(
            "timer, turbo and skill at " + name,
            dict(timerOn=1, timerValue=given[0], turboOn=1, turboValue=given[1], skillOn=1,
                 skillValue=given[2]),
            ["-timer", str(taken[0]), "-turbo", str(taken[1]), "-skill", str(taken[2]),
             "-deh", "bhr19.deh"],
            ["%s %d -> %d" % (option, g, t)
             for option, g, t in zip(("timer", "turbo", "skill"), given, taken) if g != t],
            ["doom.wad", "bhr19.deh"])
    yield "rename"
    # The PWAD menu names files in upper case; the patch's name is the launcher's own.
    yield Game("names in another case on disk", dict(extraPwads=" CASTLE.WAD ARENA.WAD"),
               ["-file", "castle.wad", "ARENA.WAD", "-deh", "BHR19.DEH"],
               added=["doom.wad", "castle.wad", "ARENA.WAD", "BHR19.DEH"])
    yield Game("a missing file played anyway",
               dict(patchExtras=1, extraPwads=" NOTHERE.WAD SWAMP.WAD"),
               ["-file", "DEX.WAD", "SWAMP.WAD", "-deh", "BHR19.DEH"],
               ["NOTHERE.WAD missing, left out"], ["doom.wad", "DEX.WAD", "SWAMP.WAD", "BHR19.DEH"],
               missing=["Missing for this game:", "Not in this directory: NOTHERE.WAD"])
    # A game directory from DOS: dsda-doom looks for doom.wad in lower case only and, not
    # finding it, would play Freedoom 2 from the system's folder.
    yield "DOS IWAD"
    yield Game("the game's IWAD spelled DOOM.WAD", {}, ["-deh", "BHR19.DEH"],
               added=["DOOM.WAD", "BHR19.DEH"])


def main_screen(screen):
    return "BRASSHOLLOWRUN STARTUP" in screen.row(1) and screen.contains("*EXTRA BHR STUFF*")


class PortRun:
    """One port's launcher session and the checks made on it; raises at the first fault."""

    def __init__(self, case, port):
        self.case = case
        self.port = engines.PORTS[port]
        self.scratch = tempfile.mkdtemp(prefix="bhr-port-")
        self.dir = os.path.join(self.scratch, "game")
        os.mkdir(self.dir)
        engines.game_directory(self.dir, DEMO)
        for name in STAND_INS:
            os.remove(os.path.join(self.dir, name))
        # HOME is a link that points to a fresh folder for each engine started.
        self.home = os.path.join(self.scratch, "home")
        self.homes = 0
        self.new_home()
        write_settings(self.dir, at(MAP, 1))
        self.session = Session(case.binary, self.dir, args=["--engine", self.port.path],
                               env={"HOME": self.home, "SDL_VIDEODRIVER": "dummy",
                                    "SDL_AUDIODRIVER": "dummy"})

    def new_home(self):
        self.homes += 1
        folder = os.path.join(self.scratch, "home%d" % self.homes)
        os.mkdir(folder)
        if os.path.lexists(self.home):
            os.remove(self.home)
        os.symlink(folder, self.home)

    def close(self):
        self.session.close()
        shutil.rmtree(self.scratch, True)

    def check(self, condition, what, screen=None):
        if not condition:
            raise AssertionError("%s, %s:\n%s" % (self.port.name, what,
                                                  (screen or self.session.capture()).dump()))

    def history(self):
        """What the pane has shown since the last clear, wrapped lines joined."""
        return self.session.tmux("capture-pane", "-p", "-J", "-S", "-", "-t", "bhr")

    def run(self):
        self.session.start()
        self.session.wait_for(main_screen)
        for game in games(self.port.name):
            if game == "build":
                self.build()
            elif game == "rename":
                for old, new in (("CASTLE.WAD", "castle.wad"), ("bhr19.deh", "BHR19.DEH")):
                    os.rename(os.path.join(self.dir, old), os.path.join(self.dir, new))
            elif game == "DOS IWAD":
                os.rename(os.path.join(self.dir, "doom.wad"), os.path.join(self.dir, "DOOM.WAD"))
            else:
                try:
                    self.play(game)
                except AssertionError as fault:
                    raise AssertionError("%s: %s" % (game.name, fault)) from None
        self.session.press("Escape")
        self.check(self.session.wait_exit() == 0, "exit code after Esc")
        self.case.assertTerminalRestored(self.session)

    def build(self):
        """Build Graphics and Build Floor Tiles (items 3 and 4 of EXTRA BHR STUFF): with no
        deusf here the launcher runs deutex, which merges the demo's sprite and flat into the
        game's."""
        write_settings(self.dir, at(EXTRAS, 3))
        self.session.press("l")
        for product, lump, size in (("DSP.WAD", "COLUA0", 408), ("dfl.wad", "BHRFLAT0", 4096)):
            self.session.send("Enter")
            screen = self.session.wait_for(lambda s: s.contains(product.upper() + " "))
            self.check(screen.contains(product.upper() + " created"), "no product", screen)
            wad = engines.wad_directory(os.path.join(self.dir, product))
            self.check(len(wad) > 200 and (lump, size) in wad, "%s holds %s" % (product, wad))
            self.session.send("x")
            self.session.wait_for(lambda s: main_screen(s) and not s.contains(" created"))
            self.session.press("Down")

    def play(self, game):
        session = self.session
        write_settings(self.dir, dict(at(MAP, 1), **game.settings))
        session.press("l")
        # Every port is told the IWAD of the game directory, Freedoom: Phase 1 as doom.wad (or
        # DOOM.WAD), and dsda-doom and woof the level that plays it as The Ultimate DOOM.
        iwad = "DOOM.WAD" if os.path.exists(os.path.join(self.dir, "DOOM.WAD")) else "doom.wad"
        told = ["-iwad", iwad]
        changes = list(game.changes)
        if self.port.name in ("dsda-doom", "woof"):
            told += ["-complevel", "3"]
            changes.insert(0, "complevel 3: plays as The Ultimate DOOM")
        line = " ".join([self.port.path] + told + game.args)
        rows = f9_rows(engine_rows(self.port.name, self.port.path), line, changes,
                       "IWAD: %s, Freedoom: Phase 1" % iwad)
        session.send("F9")
        screen = session.wait_for("Length: ")
        self.check(shown_framed_notice(screen, rows) == framed_notice(rows)[2],
                   "F9 should show %s" % rows, screen)
        session.send("x")
        before = session.wait_for(lambda s: main_screen(s) and not s.contains("Length: "))

        self.new_home()
        session.tmux("clear-history", "-t", "bhr")
        session.send("F10")
        if game.missing:
            rows = (engine_rows(self.port.name, self.port.path) + [""] + game.missing
                    + ["", "Enter: play anyway   Esc: back"])
            screen = session.wait_for("Enter: play anyway")
            self.check(shown_framed_notice(screen, rows) == framed_notice(rows)[2],
                       "the notice should be %s" % rows, screen)
            session.send("Enter")
        engine = self.engine_started(line)
        self.wait_added(engine, game.added)
        # Still playing a moment later: no fatal error, no crash.
        deadline = time.monotonic() + game.settle
        while time.monotonic() < deadline:
            self.check(running(engine), "stopped after its start:\n" + self.history())
            time.sleep(0.05)
        output = self.history()
        # The IWAD, then the PWADs in the line's order (later ones win); the patch before
        # them (chocolate-doom, crispy-doom) or after them.
        added = engines.loaded_files(self.port, output)
        self.check(wads(added) == wads(game.added) and sorted(added) == sorted(game.added),
                   "added %s, not %s:\n%s" % (added, game.added, output))
        ending = self.end(engine)
        screen = session.wait_for(lambda s: s.contains("Press any key"), timeout=15)
        rows = [r.rstrip() for r in screen.rows]
        at_end = rows.index("Press any key")
        self.check(rows[at_end - 1] == ending and not rows[at_end - 2],
                   "the end should be named: " + ending, screen)
        self.check(not main_screen(screen), "the launcher drew over the game", screen)
        session.send("x")
        after = session.wait_for(main_screen)
        self.check(seen(after) == seen(before), "the screen should be as before F10 (%s):\n%s"
                   % (differences(before, after), before.dump()), after)
        self.check(session.exit_code() is None, "the launcher ended")

    def end(self, engine):
        """Ends the engine with SIGTERM; the line that names its end. Now and then dsda-doom's
        own handler of the signal never returns: then SIGKILL ends it, as it would end a game
        that hangs on closing."""
        os.kill(engine, signal.SIGTERM)
        deadline = time.monotonic() + 10
        while running(engine) and time.monotonic() < deadline:
            time.sleep(0.05)
        if not running(engine):
            return ENDINGS[self.port.name]
        sys.stderr.write("%s did not end on SIGTERM within 10 s: SIGKILL\n" % self.port.name)
        os.kill(engine, signal.SIGKILL)
        return "%s ended by signal 9 (Killed)" % self.port.name

    def engine_started(self, line):
        """The launcher's one child, once it runs the engine: the program of the line with
        exactly its arguments, no interpreter between them."""
        launcher = self.session.launcher_pid()
        deadline = time.monotonic() + 10
        while True:
            children = child_pids(launcher)
            if children:
                try:
                    with open("/proc/%d/cmdline" % children[0], "rb") as f:
                        words = f.read().decode().split("\0")[:-1]
                except FileNotFoundError:
                    words = []
                if words and words[0] == self.port.path:
                    break
            self.check(time.monotonic() < deadline, "no engine started:\n" + self.history())
            time.sleep(0.02)
        self.check(len(children) == 1 and " ".join(words) == line,
                   "started %s %s, not %s" % (children, words, line))
        return children[0]

    def wait_added(self, engine, files):
        deadline = time.monotonic() + 20
        while True:
            output = self.history()
            added = engines.loaded_files(self.port, output)
            if engines.game_started(self.port, output) and all(f in added for f in files):
                return
            self.check(running(engine), "ended before adding %s:\n%s" % (files, output))
            self.check(time.monotonic() < deadline, "did not add %s:\n%s" % (files, output))
            time.sleep(0.1)


def seen(screen):
    """What the user sees of a screen: each row's text, background, and the colour of every
    character that is not a blank; and the cursor."""
    rows = []
    for n in range(1, 26):
        text, fg = screen.row(n), screen.fg_row(n)
        rows.append((text, screen.bg_row(n),
                     "".join(" " if c == " " else f for c, f in zip(text, fg))))
    return rows, screen.cursor


def differences(before, after):
    """Where two screens differ to the eye: rows, and the cursor."""
    (rows_before, cursor_before), (rows_after, cursor_after) = seen(before), seen(after)
    rows = [n + 1 for n in range(25) if rows_before[n] != rows_after[n]]
    return "rows %s differ, cursor %s then %s" % (rows, cursor_before, cursor_after)


def wads(names):
    return [n for n in names if n.lower().endswith(".wad")]


def running(pid):
    """Whether the process runs (a dead child that is not yet reaped counts as ended)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except (FileNotFoundError, ProcessLookupError):
        # Gone between the open and the read: reaped meanwhile.
        return False


class EnginePorts(LauncherCase):
    def setUp(self):
        super().setUp()
        engines.require_installed(self, deutex=True)

    def test_every_port_plays_through_the_launcher(self):
        runs = {port: PortRun(self, port) for port in engines.PORTS}
        for run in runs.values():
            self.addCleanup(run.close)
        with ThreadPoolExecutor(len(runs)) as pool:
            done = {port: pool.submit(run.run) for port, run in runs.items()}
        for port, result in done.items():
            with self.subTest(port=port):
                result.result()


if __name__ == "__main__":
    tmux_harness.main()
