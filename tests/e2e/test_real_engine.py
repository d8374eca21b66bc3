"""A real engine through the built-in interpreter: Debian's chocolate-doom (the `doom` of
/usr/games) on the Freedoom IWAD, headless, with every patch and two PWADs chosen. The
engine's own output shows that it added every file of the line; the launcher sees the
engine end, comes back whole and leaves cleanly.

The launcher's options give the engine no way to quit by itself, so once it has taken its
files and started, the test ends it with SIGTERM, as a window manager closing it would."""

import os
import re
import signal
import struct
import tempfile
import shutil
import time

import tmux_harness
from standins.recording import MAP, at, write_settings
from tmux_harness import LauncherCase, child_pids

ENGINE = "/usr/games/doom"
IWAD = "/usr/share/games/doom/freedoom1.wad"
PATCHES = ["dsp.wad", "dlv.wad", "dfl.wad", "dex.wad", "dfx.wad"]
PWADS = ["ARENA.WAD", "SWAMP.WAD"]
LINE = "doom  -skill 2 -file " + " ".join(PATCHES) + "  " + " ".join(PWADS)


def empty_pwad(path):
    """A valid PWAD without lumps: the engine adds it and nothing changes."""
    with open(path, "wb") as f:
        f.write(b"PWAD" + struct.pack("<ii", 0, 12))


class RealEngine(LauncherCase):
    def setUp(self):
        super().setUp()
        if not (os.access(ENGINE, os.X_OK) and os.path.isfile(IWAD)):
            tmux_harness.skip_or_fail(
                self, "chocolate-doom or freedoom is not installed (tools/install-deps test)")
        # The game directory: Freedoom as doom.wad, the add-on's patches, two PWADs.
        os.symlink(IWAD, os.path.join(self.dir, "doom.wad"))
        for name in [p.upper() for p in PATCHES] + PWADS:
            empty_pwad(os.path.join(self.dir, name))
        # The engine keeps its configuration under HOME: a scratch one.
        self.home = tempfile.mkdtemp(prefix="bhr-engine-home-")
        self.addCleanup(shutil.rmtree, self.home, True)

    def history(self, session):
        """Everything the pane has shown, scrolled-off lines included, wrapped lines joined."""
        return session.tmux("capture-pane", "-p", "-J", "-S", "-", "-t", "bhr")

    def test_engine_adds_every_file_and_the_launcher_comes_back(self):
        write_settings(self.dir, dict(at(MAP, 1), patchSprites=1, patchSounds=1,
                                      patchLevels=1, patchExtras=1, skillOn=1, skillValue=2,
                                      extraPwads=" " + " ".join(PWADS)))
        env = {"PATH": "/usr/games:" + os.environ.get("PATH", "/usr/bin:/bin"),
               "HOME": self.home, "SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"}
        session, _ = self.launch_main(env=env)
        # F9 first: the line as it will run.
        session.send("F9")
        screen = session.wait_for("Length: %d characters" % len(LINE))
        self.assertTrue(screen.contains("│ " + LINE[:76] + " ║"), screen.dump())
        session.send("x")
        session.wait_for(lambda s: not s.contains("Length: "))

        # Everything is there, so F10 starts the engine at once.
        session.send("F10")
        launcher = session.launcher_pid()
        deadline = time.monotonic() + 60
        while "ST_Init" not in self.history(session):
            self.assertLess(time.monotonic(), deadline, self.history(session))
            self.assertIsNone(session.exit_code())
            time.sleep(0.2)
        output = self.history(session)
        self.assertNotIn("Missing for this game", output)
        added = re.findall(r"^ adding (\S+) *$", output, re.M)
        self.assertEqual([os.path.basename(a).lower() for a in added],
                         ["doom.wad"] + PATCHES + [p.lower() for p in PWADS], output)

        # The engine is the launcher's child; once it ends, the launcher takes over again.
        engines = child_pids(launcher)
        self.assertEqual(len(engines), 1, output)
        os.kill(engines[0], signal.SIGTERM)
        screen = session.wait_for(lambda s: "BRASSHOLLOWRUN STARTUP" in s.row(1)
                                  and s.contains("*EXTRA BHR STUFF*"), timeout=20)
        self.assertFalse(screen.contains("adding"), screen.dump())
        self.assertIsNone(session.exit_code())
        self.assertEqual(child_pids(launcher), [])

        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)


if __name__ == "__main__":
    tmux_harness.main()
