"""Without COMSPEC the launcher's own interpreter runs the game line: the program named by
its first word, found in the game directory, gets the other words as its arguments, and
no character of a typed dial text can start anything else."""

import os

import tmux_harness
from standins.recording import MAP, MODEM, Record, at, install, make_files, write_settings
from tmux_harness import LauncherCase

# Two players dialling through the modem on COM2: the line is
# "sersetup -com2 -dial " + the dial text + " " + " -file".
DIALLING = dict(at(MODEM, 3), players2=1, connectModem=1, comPort2=1, modemCall=1)

# Dial texts that a POSIX shell would take for more than one command.
DIAL_TEXTS = [
    "555;touch PWNED",
    "$(touch PWNED)",
    "`touch PWNED`",
    "555|touch PWNED",
    "555&&touch PWNED>x",
]


class ChoicesBuiltIn(LauncherCase):
    """The machine's own games folder is hidden: its `doom` may be a source port, which
    would play a network game in place of the drivers."""

    def setUp(self):
        super().setUp()
        self.record = Record()
        self.addCleanup(self.record.remove)

    def test_typed_dial_text_reaches_the_driver_as_plain_words(self):
        install(self.dir, "sersetup")
        write_settings(self.dir, DIALLING)
        session, _ = self.launch_main(env=self.record.env(), games="")
        for count, text in enumerate(DIAL_TEXTS, 1):
            with self.subTest(text=text):
                # Enter on "Call" asks for the dial text; Enter ends it.
                session.send("Enter")
                session.send_literal(text)
                session.send("Enter", "F10")
                session.wait_for(lambda s: len(self.record.calls()) >= count
                                 and s.contains("*EXTRA BHR STUFF*"))
                self.assertEqual(self.record.calls()[count - 1:], [
                    ("sersetup", ["-com2", "-dial"] + text.split() + ["-file"])])
                self.assertEqual(sorted(n for n in os.listdir(self.dir)
                                        if n.upper() in ("PWNED", "X")), [])
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)

    def test_program_named_by_the_first_word(self):
        # Each case: the stand-in's file name in the game directory, the choices, and the
        # arguments it receives (runs of blanks in the line count as one).
        cases = [
            ("doom", {}, ["-file"]),
            ("DOOM", {"mapPick10": 1, "respawn": 1, "patchExtras": 1},
             ["-devparm", "-warp", "2", "1", "-respawn", "-file", "dlv.wad", "dfl.wad",
              "dex.wad"]),
            ("ipxsetup", {"players3": 1, "connectIpx": 1, "gameDeathMatch": 1,
                          "extraPwads": " ARENA.WAD CASTLE.WAD"},
             ["-nodes", "3", "-altdeath", "-file", "ARENA.WAD", "CASTLE.WAD"]),
            ("sersetup", {"players2": 1, "connectSerial": 1, "comPort4": 1, "timerOn": 1,
                          "timerValue": 20},
             ["-com4", "-timer", "20", "-file"]),
        ]
        for name, fields, args in cases:
            with self.subTest(name=name):
                self.new_game_dir()
                install(self.dir, name)
                # The files the line names are there, so the launch asks nothing.
                make_files(self.dir, args[args.index("-file") + 1:])
                write_settings(self.dir, dict(fields, **at(MAP, 1)))
                session, _ = self.launch_main(env=self.record.env(), games="")
                calls_before = len(self.record.calls())
                session.send("F10")
                session.wait_for(lambda s: len(self.record.calls()) > calls_before
                                 and s.contains("*EXTRA BHR STUFF*"))
                self.assertEqual(self.record.calls()[calls_before:], [(name, args)])
                session.press("Escape")
                self.assertEqual(session.wait_exit(), 0)
                session.close()


if __name__ == "__main__":
    tmux_harness.main()
