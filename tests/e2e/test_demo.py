"""The shipped demo game directory with the launcher: the manual, the installation steps
through the DEMO STAND-INS, and a game launch."""

import os
import shutil

import tmux_harness
from tmux_harness import LauncherCase

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "demo")


class Demo(LauncherCase):
    def setUp(self):
        super().setUp()
        shutil.copytree(DEMO, self.dir, dirs_exist_ok=True)

    def to_extras(self, session):
        """Choose mode, Extras window, first item."""
        session.press("Space", "Left")
        session.wait_for(lambda s: "read BHR's in depth documentation" in s.row(25))

    def stand_in_ran(self, session, name):
        screen = session.wait_for("Press any key to return to the launcher.")
        self.assertTrue(screen.contains("DEMO STAND-IN for " + name), screen.dump())
        session.press("x")
        return screen

    def test_manual_pages(self):
        with open(os.path.join(DEMO, "bhr.txt"), "rb") as f:
            lines = f.read().decode("ascii").split("\r\n")
        self.assertGreaterEqual(len(lines), 209, "page 9 would be short of text")
        session, _ = self.launch_main()
        self.to_extras(session)
        screen = session.press("Enter")
        self.assertEqual(screen.row(1).strip(), "-*BHR.TXT*-", screen.dump())
        self.assertEqual(screen.row(2).rstrip(), lines[0])
        # Page starts: page 2 shows line 24 on row 1, page 9 line 186.
        screen = session.press("PageDown")
        self.assertEqual(screen.row(1).rstrip(), lines[23], screen.dump())
        screen = session.press(*["PageDown"] * 7)
        self.assertEqual(screen.row(1).rstrip(), lines[185], screen.dump())
        self.assertTrue(any(r.strip() for r in screen.rows[1:23]), "page 9 is empty")
        session.press("Escape")
        session.wait_for("BRASSHOLLOWRUN STARTUP")
        self.assertIsNone(session.exit_code())

    def test_install_steps_and_launch(self):
        session, _ = self.launch_main()
        self.to_extras(session)

        # Build Graphics and Build Floor Tiles (items 3 and 4): the stand-in deusf makes
        # the product.
        session.press("Down")
        for product in ("DSP.WAD", "DFL.WAD"):
            with self.subTest(product=product):
                session.press("Down")
                session.send("Enter")
                self.stand_in_ran(session, "deusf")
                session.wait_for(product + " created")
                session.press("x")
        self.assertTrue(self.exists("DSP.WAD"))
        self.assertTrue(self.exists("DFL.WAD"))

        # Build Executable for 1.666: DOOM.EXE is backed up as OLD.EXE, then DEHACKED runs.
        session.press("Down", "Enter")
        session.wait_for("What version of DOOM?")
        session.press("Up")
        session.send("Enter")
        screen = self.stand_in_ran(session, "DEHACKED")
        self.assertTrue(screen.contains("Arguments received: -load bhr1666.deh"), screen.dump())
        session.wait_for("OLD.EXE created")
        session.press("x")
        self.assertEqual(self.read("OLD.EXE"), self.read("DOOM.EXE"))

        # F10 with the start settings: the game gets " -file" and nothing else.
        session.send("F10")
        screen = self.stand_in_ran(session, "doom")
        self.assertTrue(any(r.rstrip() == "Arguments received: -file" for r in screen.rows),
                        screen.dump())
        # The whole screen comes back, title frame included, and the game's lines are gone.
        screen = session.wait_for("*EXTRA BHR STUFF*")
        self.assertIn("BRASSHOLLOWRUN STARTUP", screen.row(1), screen.dump())
        self.assertFalse(screen.contains("Arguments received"), screen.dump())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    tmux_harness.main()
