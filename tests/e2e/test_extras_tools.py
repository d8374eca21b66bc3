"""Build Graphics and Build Floor Tiles: the command handed to the command interpreter, and
the notice that reports whether the product file exists."""

import os

import tmux_harness
from standins.notices import notice_rows, shown_notice
from standins.recording import EXTRAS, RecordedCase, at, write_settings

SPRITES = "/C deuSF -sprite -add BHRSPRT0.WAD DSP.WAD"
FLATS = "/C deusf -flat -add bhrflat0.wad dfl.wad"


class ExtrasTools(RecordedCase):
    def test_graphics_and_floor_tiles(self):
        # Each case: Extras item, product file present before, file the stand-in makes,
        # the commands run and the notice.
        cases = [
            (3, None, "DSP.WAD", [SPRITES], "DSP.WAD created"),
            (3, None, None, [SPRITES], "DSP.WAD was not created"),
            (3, "DSP.WAD", "DSP.WAD", [], "DSP.WAD already exists"),
            # A file of another name is no product.
            (3, None, "DSP.BAK", [SPRITES], "DSP.WAD was not created"),
            (4, None, "DFL.WAD", [FLATS], "DFL.WAD created"),
            (4, None, None, [FLATS], "DFL.WAD was not created"),
            (4, "DFL.WAD", None, [], "DFL.WAD already exists"),
        ]
        # One run of the launcher: "l" loads the item to act on from the settings file.
        session, _ = self.start({})
        for item, present, create, commands, text in cases:
            with self.subTest(item=item, present=present, create=create):
                for name in ("DSP.WAD", "DFL.WAD", "DSP.BAK"):
                    if self.exists(name):
                        os.remove(self.path(name))
                if present:
                    open(os.path.join(self.dir, present), "wb").close()
                self.record.create(create)
                calls_before = len(self.record.calls())
                write_settings(self.dir, at(EXTRAS, item))
                session.send("l", "Enter")
                screen = session.wait_for(text)
                self.assertEqual(shown_notice(screen, text), notice_rows(text)[1],
                                 screen.dump())
                self.assertEqual(self.record.calls()[calls_before:],
                                 [("recorder", [c]) for c in commands])
                # The notice waits for a key; the main loop then draws its windows again.
                session.send("x")
                session.wait_for(lambda s: not s.contains(text)
                                 and s.contains("*EXTRA BHR STUFF*"))
                self.assertIsNone(session.exit_code())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)

    def test_second_build_finds_the_product(self):
        session, _ = self.start(at(EXTRAS, 3))
        self.record.create("DSP.WAD")
        session.send("Enter")
        session.wait_for("DSP.WAD created")
        session.send("x", "Enter")
        session.wait_for("DSP.WAD already exists")
        self.assertEqual(self.record.calls(), [("recorder", [SPRITES])])


if __name__ == "__main__":
    tmux_harness.main()
