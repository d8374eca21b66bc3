"""How a game or an installation tool ended: one that fails (an exit code, a signal) leaves
its output on the terminal with a line naming the end and "Press any key", and the launcher's
whole screen returns after the key; one that ends well gives the screen back at once."""

import os

import tmux_harness
from standins.recording import EXTRAS, MAP, at, write_settings
from tmux_harness import LauncherCase


def program(path, body):
    tmux_harness.write_program(os.path.dirname(path), os.path.basename(path), "#!/bin/sh\n" + body)


class GameEnding(LauncherCase):
    def ports(self):
        folder = os.path.join(self.dir, "ports")
        os.mkdir(folder)
        return folder

    def test_a_failed_game_is_named_and_waits_for_a_key(self):
        folder = self.ports()
        cases = [
            ("dsda-doom", 'echo "Unknown command line option -bogus"; exit 1\n',
             "dsda-doom ended with exit code 1", "Unknown command line option -bogus"),
            ("chocolate-doom", 'echo "R_InitData: Textures"; kill -SEGV $$\n',
             "chocolate-doom ended by signal 11 (Segmentation fault)", "R_InitData: Textures"),
        ]
        for name, body, ending, said in cases:
            with self.subTest(engine=name):
                self.new_game_dir()
                folder = self.ports()
                engine = os.path.join(folder, name)
                program(engine, body)
                write_settings(self.dir, at(MAP, 1))
                session, _ = self.launch_main(args=["--engine", engine],
                                              env={"SDL_VIDEODRIVER": "dummy"})
                session.send("F10")
                screen = session.wait_for("Press any key")
                # The game's own words stay, with the end named below them.
                self.assertTrue(screen.contains(said), screen.dump())
                self.assertTrue(screen.contains(ending), screen.dump())
                self.assertFalse(screen.contains("BRASSHOLLOWRUN STARTUP"), screen.dump())
                session.send("x")
                screen = session.wait_for(lambda s: "BRASSHOLLOWRUN STARTUP" in s.row(1)
                                          and s.contains("*EXTRA BHR STUFF*"))
                self.assertFalse(screen.contains("Press any key"), screen.dump())
                self.assertFalse(screen.contains(said), screen.dump())
                # The key only closed the line: the launcher reads keys as before.
                session.press("Escape")
                self.assertEqual(session.wait_exit(), 0)
                self.assertTerminalRestored(session)

    def test_a_game_that_ends_well_returns_at_once(self):
        engine = os.path.join(self.ports(), "woof")
        program(engine, 'echo "woof played"\n')
        write_settings(self.dir, at(MAP, 1))
        session, _ = self.launch_main(args=["--engine", engine], env={"SDL_VIDEODRIVER": "dummy"})
        session.send("F10")
        screen = session.wait_for(lambda s: "BRASSHOLLOWRUN STARTUP" in s.row(1)
                                  and s.contains("*EXTRA BHR STUFF*"))
        self.assertFalse(screen.contains("Press any key"), screen.dump())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)

    def test_a_failed_tool_is_named_before_its_product_notice(self):
        # deusf in the game directory, as on DOS; it fails and makes nothing.
        program(os.path.join(self.dir, "deusf"), 'echo "deusf: no IWAD"; exit 3\n')
        write_settings(self.dir, at(EXTRAS, 3))
        session, _ = self.launch_main(env={"PATH": "/usr/bin:/bin"})
        session.send("Enter")
        screen = session.wait_for("Press any key")
        self.assertTrue(screen.contains("deusf: no IWAD"), screen.dump())
        self.assertTrue(screen.contains("deusf ended with exit code 3"), screen.dump())
        self.assertFalse(screen.contains("DSP.WAD was not created"), screen.dump())
        session.send("x")
        screen = session.wait_for("DSP.WAD was not created")
        session.send("x")
        session.wait_for(lambda s: "BRASSHOLLOWRUN STARTUP" in s.row(1)
                         and s.contains("*EXTRA BHR STUFF*") and not s.contains("was not"))
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    tmux_harness.main()
