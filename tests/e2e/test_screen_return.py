"""After the notices of the EXTRA BHR STUFF window (Build BHR.BAT, Build Graphics, Build Floor
Tiles, Build Executable) the whole screen comes back once the notice closes, as after a game:
the title frame, its blue backdrop and the windows, with nothing left of the tool's output or
of the notice box."""

import tmux_harness
from standins.recording import EXTRAS, RecordedCase, at, write_settings

TITLE_ROW_START = "┌──────────────────────────*BRASSHOLLOWRUN STARTUP*"


class ScreenReturn(RecordedCase):
    def test_after_the_extras_notices(self):
        # Extras item, keys after Enter that reach the notice, the notice's text.
        cases = [
            (2, [], "BHR.BAT created"),
            (3, [], "DSP.WAD was not created"),
            (4, [], "DFL.WAD was not created"),
            (5, ["2", "Enter"], "OLD.EXE was not created"),
        ]
        # The MAP window stands aside, so that the notices' place is the bare backdrop.
        aside = {"windowX1": "56", "windowY1": "11"}
        session, _ = self.start(aside)
        for item, keys, notice in cases:
            with self.subTest(item=item):
                write_settings(self.dir, dict(aside, **at(EXTRAS, item)))
                session.send("l", "Enter", *keys)
                session.wait_for(notice)
                screen = session.press("x")
                self.assertFalse(screen.contains(notice), screen.dump())
                self.assertTrue(screen.row(1).startswith(TITLE_ROW_START), screen.dump())
                # The backdrop inside the frame is blue wherever no window stands.
                self.assertEqual(screen.bg_row(1), "1" * 80, screen.dump())
                for row in range(2, 24):
                    self.assertEqual(screen.row(row)[0], "│", screen.dump())
                    self.assertNotIn("0", screen.bg_row(row)[1:78], screen.dump())
                self.assertIsNone(session.exit_code())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    tmux_harness.main()
