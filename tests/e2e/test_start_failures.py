"""Outside programs the system will not start: a `doom` without a "#!" line, a script whose
"#!" line ends with CR LF, a DOS DOOM.EXE with the execute bit (as on a FAT game directory),
a COMSPEC that names no file, and an installation tool without a "#!" line. A notice names
the program and the system's reason; after a key the whole screen is back, the launcher holds
the terminal again (keys act, Esc saves and leaves with 0) and gives it back as it was."""

import os

import tmux_harness
from tmux_harness import LauncherCase

TITLE = "BRASSHOLLOWRUN STARTUP"
HEADING = "The program could not be started:"




class StartFailures(LauncherCase):
    def assertWholeScreen(self, screen):
        self.assertIn(TITLE, screen.row(1), screen.dump())
        self.assertTrue(all(screen.row(n).startswith("│") for n in range(2, 24)), screen.dump())
        self.assertIn("*MAP*", "".join(screen.rows), screen.dump())

    def assertNotice(self, screen, failure):
        rows = [r.strip(" │║") for r in screen.rows]
        self.assertIn(HEADING, rows, screen.dump())
        # A long path may run on over the next row of the box.
        after = rows[rows.index(HEADING) + 1:]
        self.assertEqual("".join(after[:2])[:len(failure)], failure, screen.dump())

    def test_the_game_cannot_start(self):
        comspec_missing = os.path.join("/nonexistent", "DOS", "COMMAND.COM")
        cases = [
            ("no #! line", "doom", b"echo the game\n", None, "doom: Exec format error"),
            ("#! line ended by CR LF", "doom", b"#!/bin/sh\r\necho the game\r\n", None,
             "doom: No such file or directory"),
            ("a DOS executable with the execute bit", "DOOM.EXE", b"MZ\x90\x00\x03\x00\x00\x00",
             None, "DOOM.EXE: Exec format error"),
            ("COMSPEC names no file", None, None, comspec_missing,
             "COMSPEC=%s: No such file or directory" % comspec_missing),
        ]
        for what, name, content, comspec, failure in cases:
            with self.subTest(what):
                self.new_game_dir()
                if name:
                    tmux_harness.write_program(self.dir, name, content)
                with open(self.path("bhrstart.cfg"), "wb") as f:
                    f.write(tmux_harness.settings_bytes())
                session, _ = self.launch_main(comspec=comspec)
                session.press("F10")
                screen = session.wait_for(HEADING)
                self.assertNotice(screen, failure)
                # One key closes the notice: the whole screen, and the keys are the
                # launcher's again (before, the next key ended it with 129).
                screen = session.press("x")
                self.assertWholeScreen(screen)
                self.assertIsNone(session.exit_code())
                session.press("Right")
                session.press("Escape")
                self.assertEqual(session.wait_exit(), 0)
                self.assertTrue(session.settle().contains("BYE!"))
                self.assertEqual(tmux_harness.settings_line(self.read("bhrstart.cfg"),
                                                            "windowX1"), "30")
                self.assertTerminalRestored(session)

    def test_an_installation_tool_cannot_start(self):
        tmux_harness.write_program(self.dir, "deusf", b"echo merging\n")
        with open(self.path("bhrstart.cfg"), "wb") as f:
            # Choose mode, EXTRA BHR STUFF window, "Build Graphics".
            f.write(tmux_harness.settings_bytes({"moveMode": "0", "currentWindow": "9",
                                                 "windowItem9": "3", "currentItem": "3"}))
        session, _ = self.launch_main()
        session.press("Enter")
        screen = session.wait_for(HEADING)
        self.assertNotice(screen, "deusf: Exec format error")
        screen = session.press("x")
        self.assertTrue(screen.contains("DSP.WAD was not created"), screen.dump())
        screen = session.press("x")
        self.assertWholeScreen(screen)
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)


if __name__ == "__main__":
    tmux_harness.main()
