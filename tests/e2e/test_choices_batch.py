"""Build BHR.BAT on loaded choice sets, and the notice for several players without a
connection type, which runs nothing and writes nothing."""

import os

import tmux_harness
from standins.choice_sets import CHOICE_SETS
from standins.recording import EXTRAS, MODEM, RecordedCase, at, write_settings


class ChoicesBatch(RecordedCase):
    def test_batch_file_holds_the_line(self):
        # An older, longer batch file is overwritten, not appended to.
        with open(os.path.join(self.dir, "BHR.BAT"), "wb") as f:
            f.write(b"@echo off\r\nold line\r\n" * 20)
        # One run of the launcher: "l" loads each choice set in turn, on Extras item 2.
        session, _ = self.start(at(EXTRAS, 2))
        for name, fields, pieces in CHOICE_SETS:
            with self.subTest(name):
                write_settings(self.dir, dict(fields, **at(EXTRAS, 2)))
                session.send("l", "Enter")
                session.wait_for(lambda s: s.text(33, 11, 15) == "BHR.BAT created")
                self.assertEqual(self.read("bhr.bat"),
                                 b"@echo off\r\n" + "".join(pieces).encode() + b"\r\n")
                # The notice waits for a key, then the windows are drawn over it.
                session.send("x")
                session.wait_for(lambda s: not s.contains("BHR.BAT created"))
                self.assertIsNone(session.exit_code())
        self.assertEqual(self.record.calls(), [])
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)

    def test_several_players_without_a_connection_type(self):
        # The choices beside two players, none with a connection type.
        cases = [
            {},
            {"gameDeathMatch": 1, "mapPick5": 1, "patchSprites": 1},
            dict(at(MODEM, 3), modemCall=1, comPort2=1),
        ]
        session, _ = self.start({})
        for fields in cases:
            with self.subTest(fields=fields):
                write_settings(self.dir, dict(fields, players2=1))
                session.send("l", "F10")
                session.wait_for(lambda s: s.text(30, 11, 21) == "Choose a CONNECT TYPE")
                session.send("x")
                session.wait_for(lambda s: not s.contains("Choose a CONNECT TYPE"))
                self.assertIsNone(session.exit_code())
        self.assertEqual(self.record.calls(), [])
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)

if __name__ == "__main__":
    tmux_harness.main()
