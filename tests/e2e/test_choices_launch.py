"""F10 and a typed "D" on loaded choice sets: the game command line as the command
interpreter named by COMSPEC receives it, as exactly one argument after "/C "."""

import tmux_harness
from standins.choice_sets import CHOICE_SETS
from standins.recording import MAP, PATCH_FILES, PLAYERS, RecordedCase, at, make_files, write_settings
from tmux_harness import settings_line


class ChoicesLaunch(RecordedCase):
    def setUp(self):
        super().setUp()
        # Every file the lines load is there, so F10 launches without a notice.
        make_files(self.dir, PATCH_FILES + ("ARENA.WAD", "SWAMP.WAD"))
    def test_launch_hands_one_argument_to_the_interpreter(self):
        # One run of the launcher: "l" loads each choice set in turn from the settings
        # file. F10 on every set; a typed capital "D" on two of them.
        runs = [(c, "F10") for c in CHOICE_SETS] + [(CHOICE_SETS[0], "D"), (CHOICE_SETS[2], "D")]
        session, _ = self.start({})
        for count, ((name, fields, pieces), key) in enumerate(runs, 1):
            with self.subTest(name, key=key):
                write_settings(self.dir, fields)
                session.send("l")
                if key == "D":
                    session.send_literal("D")
                else:
                    session.send(key)
                calls = self.wait_calls(session, count)
                self.assertEqual(calls[count - 1:], [("recorder", ["/C " + "".join(pieces)])])
                self.assertIsNone(session.exit_code())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)

    def test_launch_saves_the_choices_first(self):
        # The choice is made on screen (Players, "3 Players"), so only the save before the
        # launch can have put it into the file.
        session, _ = self.start(dict(at(PLAYERS, 3), connectIpx=1))
        session.send("Enter", "F10")
        calls = self.wait_calls(session, 1)
        self.assertEqual(calls, [("recorder", ["/C ipxsetup -nodes 3  -file"])])
        data = self.read("bhrstart.cfg")
        self.assertEqual(settings_line(data, "players3"), "1")
        self.assertEqual(settings_line(data, "players1"), "0")

    def test_choices_made_on_screen_reach_the_line(self):
        # From the Map window in Choose mode, Right steps through the windows in order.
        session, _ = self.start(at(MAP, 1))
        # Keys go in one after the other; the launcher reads them in order.
        session.send("Down", "Down", "Enter")                   # Map: Claustrophobia
        session.send("Right", "Right", "Right", "Down", "Down", "Down", "Enter")  # Extras
        session.send("Right", "Down", "Enter")                  # Connect type: IPX Network
        session.send("Right", "Down", "Enter")                  # Players: 2 Players
        session.send("Right", "Down", "Down", "Enter")          # Game type: Old DeathMatch
        session.send("F10")
        calls = self.wait_calls(session, 1)
        # "Levels" comes with the fixed level.
        self.assertEqual(calls, [("recorder", [
            "/C " + "ipxsetup " + "-nodes 2 " + "-devparm " + "-warp 2 " + "2"
            + " -deathmatch" + " -file" + " dlv.wad dfl.wad" + " dex.wad"])])


if __name__ == "__main__":
    tmux_harness.main()
