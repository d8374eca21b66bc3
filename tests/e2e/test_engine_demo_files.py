"""The demo's add-on files with Debian's real programs, no launcher involved: deutex merges the
demo sprite and flat into DSP.WAD and DFL.WAD as the installation steps ask it to, and each
of the four source ports plays with every patch, PWAD and DeHackEd file of the demo, headless,
and is still playing a moment later. Also the fault the merge steps are there for: a sprite or
flat PWAD given unmerged stops a vanilla-exact engine as soon as the level starts."""

import os
import shutil
import tempfile
import unittest

import engines
import tmux_harness

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "demo")
# The installation steps' merges, as the launcher runs them (its merge tool is deutex here).
MERGES = [("-sprite", "-add", "BHRSPRT0.WAD", "DSP.WAD"),
          ("-flat", "-add", "bhrflat0.wad", "dfl.wad")]
# Every WAD of the game line with all patches and the demo's PWADs, as the files are named
# on disk (dsda-doom finds no other spelling).
WADS = ["DSP.WAD", "DLV.WAD", "dfl.wad", "DEX.WAD", "DFX.WAD",
        "ARENA.WAD", "CASTLE.WAD", "MONSTERS.WAD", "SWAMP.WAD"]
PATCHES = ["bhr19.deh", "bhr1666.deh"]
# What the Boom-family parsers log for the patches' one change (-dehout FILE).
DEH_APPLIED = "Assigned 'Picked up th...' to'Picked up BH...' at key GOTARMOR"


class DemoFiles(unittest.TestCase):
    def setUp(self):
        engines.require_installed(self, deutex=True)
        self.dir = tempfile.mkdtemp(prefix="bhr-engine-game-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        engines.game_directory(self.dir, DEMO)

    def merge(self):
        for args in MERGES:
            done = engines.deutex(self.dir, *args)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            # Not even a warning: deutex names unknown sprite names and odd sizes on stderr.
            self.assertEqual(done.stderr, "", done.stdout)
            self.assertIn("i AA99 Normal exit", done.stdout)

    def start(self, port, args):
        engine = engines.start(port, args, self.dir)
        self.addCleanup(engine.stop)
        return engine

    def test_deutex_merges_the_demo_sprite_and_flat(self):
        self.merge()
        # The game's own sprites and flats with the add-on's among them, between the markers
        # that engines look for; the add-on's sprite replaces the game's of that name.
        for product, first, last, lump, size in (("DSP.WAD", "S_START", "S_END", "COLUA0", 408),
                                                 ("dfl.wad", "F_START", "F_END", "BHRFLAT0", 4096)):
            with self.subTest(product=product):
                entries = engines.wad_directory(os.path.join(self.dir, product))
                names = [name for name, _ in entries]
                self.assertEqual((names[0], names[-1]), (first, last))
                self.assertGreater(len(names), 200)
                self.assertEqual([e for e in entries if e[0] == lump], [(lump, size)])
        # A product that is there already is left alone.
        again = engines.deutex(self.dir, *MERGES[0])
        self.assertEqual(again.returncode, 2)
        self.assertIn("Won't overwrite existing file DSP.WAD", again.stderr)

    def test_every_port_plays_the_demo_files(self):
        self.merge()
        line = ["-warp", "2", "8", "-skill", "3", "-file"] + WADS + ["-deh"] + PATCHES
        running = {}
        for port in engines.PORTS:
            extra = ["-dehout", port + ".dehout"] if port in ("dsda-doom", "woof") else []
            running[port] = self.start(port, line + extra)
        engines.wait_all_playing(running.values(), WADS + PATCHES)
        for port, engine in running.items():
            with self.subTest(port=port):
                loaded = engine.loaded()
                # The IWAD first, then the PWADs in the line's order (later ones win).
                self.assertEqual([n for n in loaded if n not in PATCHES], ["doom.wad"] + WADS,
                                 engine.describe())
                self.assertEqual(sorted(n for n in loaded if n in PATCHES), sorted(PATCHES))
                if port in ("dsda-doom", "woof"):
                    with open(os.path.join(self.dir, port + ".dehout"), errors="replace") as f:
                        self.assertEqual(f.read().count(DEH_APPLIED), len(PATCHES))

    def test_an_unmerged_sprite_or_flat_pwad_stops_the_game(self):
        # chocolate-doom keeps DOOM's own rule: only the last S_START..S_END (F_START..F_END)
        # counts, so the game's other sprites (flats) are gone once a level needs them.
        for name in ("BHRSPRT0.WAD", "bhrflat0.wad"):
            with self.subTest(pwad=name):
                engine = self.start("chocolate-doom", ["-warp", "1", "1", "-file", name])
                with self.assertRaisesRegex(engines.EngineError, "stopped after its start"):
                    engine.wait_playing([name])


if __name__ == "__main__":
    tmux_harness.main()
