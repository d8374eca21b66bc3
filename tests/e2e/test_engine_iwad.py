"""Build Floor Tiles with the real deutex when the IWAD is not the game directory's doom.wad:
the launcher finds Freedoom: Phase 1 where DOOMWADDIR points and deutex merges the add-on's
floor with its floors, although the game directory holds a doom.wad of DOOM II (small, written by
tools/make-demo-wads), which deutex would take before any other IWAD. Its scratch folder, in a
TMPDIR with a blank in its path, is gone afterwards. With only DOOM II and Freedoom: Phase 2
about, a notice says so and nothing runs."""

import os
import shutil
import subprocess
import tempfile

import engines
import tmux_harness
from standins.notices import framed_notice, shown_framed_notice
from standins.recording import EXTRAS, at, write_settings
from tmux_harness import LauncherCase

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
DEMO = os.path.join(ROOT, "demo")
MAKE_WADS = os.path.join(ROOT, "tools", "make-demo-wads")
STAND_INS = ("doom", "deusf", "DEHACKED")
FREEDOOM2 = os.path.join(os.path.dirname(engines.IWAD), "freedoom2.wad")


class IwadOutsideTheGameDirectory(LauncherCase):
    def setUp(self):
        super().setUp()
        engines.require_installed(self, ports=(), deutex=True)
        self.scratch = tempfile.mkdtemp(prefix="bhr-iwad-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        for name in os.listdir(DEMO):
            source = os.path.join(DEMO, name)
            if os.path.isfile(source) and not name.startswith(".") and name not in STAND_INS:
                shutil.copy(source, self.dir)
        small = self.folder("small iwads")
        subprocess.run([MAKE_WADS, "--iwads", small], check=True, stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(small, "doom2.wad"), os.path.join(self.dir, "doom.wad"))
        self.wads = self.folder("wads")
        self.temp = self.folder("scratch space")
        write_settings(self.dir, at(EXTRAS, 4))

    def folder(self, name):
        path = os.path.join(self.scratch, name)
        os.mkdir(path)
        return path

    def build_floor_tiles(self):
        """Enter on Build Floor Tiles with only DOOMWADDIR to look in; the screen after it."""
        nowhere = os.path.join(self.scratch, "nowhere")
        session, _ = self.launch_main(env={"DOOMWADDIR": self.wads, "XDG_DATA_HOME": nowhere,
                                           "XDG_DATA_DIRS": nowhere, "TMPDIR": self.temp})
        session.send("Enter")
        return session, session.wait_for(
            lambda s: s.contains("DFL.WAD ") or s.contains("nothing was run"), timeout=30)

    def test_deutex_merges_with_the_iwad_found_elsewhere(self):
        os.symlink(engines.IWAD, os.path.join(self.wads, "freedoom1.wad"))
        session, screen = self.build_floor_tiles()
        self.assertTrue(screen.contains("DFL.WAD created"), screen.dump())
        entries = engines.wad_directory(self.path("dfl.wad"))
        # Freedoom's floors, between the markers, with the add-on's among them.
        names = [name for name, _ in entries]
        self.assertEqual((names[0], names[-1]), ("F_START", "F_END"))
        self.assertGreater(len(names), 200)
        self.assertIn(("BHRFLAT0", 4096), entries)
        self.assertEqual(os.listdir(self.temp), [])
        session.send("x")
        session.wait_for(lambda s: not s.contains("DFL.WAD created"))
        session.send("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)

    def test_without_an_iwad_that_plays_the_add_on_nothing_runs(self):
        os.symlink(FREEDOOM2, os.path.join(self.wads, "freedoom2.wad"))
        session, screen = self.build_floor_tiles()
        rows = ["Only doom.wad (DOOM II) was found, in this directory.",
                "BHR needs DOOM, The Ultimate DOOM or Freedoom: Phase 1.",
                "Put doom.wad in this directory, or name its folder in DOOMWADDIR.", "",
                "deutex merges the add-on's graphics with the IWAD's: nothing was run."]
        self.assertEqual(shown_framed_notice(screen, rows), framed_notice(rows)[2],
                         screen.dump())
        self.assertFalse(self.exists("dfl.wad"))
        self.assertEqual(os.listdir(self.temp), [])


if __name__ == "__main__":
    tmux_harness.main()
