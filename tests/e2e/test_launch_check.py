"""Before a launch: F9 shows the exact line that F10 then hands to the command interpreter,
and F10 names what the line needs and the game directory lacks, with Enter to play anyway
and Esc to go back. With everything there, F10 launches at once."""

import os
import re

import tmux_harness
from standins.choice_sets import CHOICE_SETS
from standins.recording import (MAP, PATCH_FILES, RECORDER, Record, RecordedCase, at, install,
                                make_files, write_settings)

# Every patch and 19 PWADs of 12 characters: a line of 299 characters, well past 255.
LONG_PWADS = ["N%07d.WAD" % n for n in range(1, 20)]
LONG_LINE_FIELDS = dict(at(MAP, 1), patchSprites=1, patchSounds=1, patchLevels=1,
                        patchExtras=1, extraPwads=" " + " ".join(LONG_PWADS))


def box_text(screen, last):
    """The text rows of the framed notice whose last row begins with `last`, frame and
    padding taken off, from the row below its top to that last row."""
    bottom = next(n for n in range(25, 0, -1) if "│ " + last in screen.row(n))
    left = screen.row(bottom).index("│ " + last)
    top = next(n for n in range(bottom, 0, -1) if screen.row(n)[left] == "┌")
    right = screen.row(top).index("╖", left)
    return [screen.row(n)[left + 2:right - 1] for n in range(top + 1, bottom + 1)]


def shown_line(screen):
    """The line in the F9 box, put back together from its rows, and the length it states."""
    rows = box_text(screen, "Length: ")
    match = re.fullmatch(r"Length: (\d+) characters *", rows[-1])
    if not match or rows[-2].strip():
        raise AssertionError("no length below the line:\n" + screen.dump())
    length = int(match.group(1))
    # The rows are cut at the box width, so together they are the line and its padding.
    return "".join(rows[:-2])[:length], length


class LaunchCheck(RecordedCase):
    def test_f9_shows_the_line_that_f10_hands_over(self):
        make_files(self.dir, PATCH_FILES + ("ARENA.WAD", "SWAMP.WAD") + tuple(LONG_PWADS))
        session, _ = self.start({})
        sets = [(name, fields) for name, fields, _ in CHOICE_SETS]
        sets.append(("every patch and 19 PWADs", LONG_LINE_FIELDS))
        for count, (name, fields) in enumerate(sets, 1):
            with self.subTest(name):
                write_settings(self.dir, fields)
                session.send("l")
                # F9, and the typed "C" that stands for it.
                session.send("F9" if count % 2 else "C")
                screen = session.wait_for(lambda s: s.contains("Length: "))
                line, length = shown_line(screen)
                self.assertEqual(len(line), length, screen.dump())
                # Light cyan frame, yellow text, on blue.
                row = next(n for n in range(1, 26) if "│ Length: " in screen.row(n))
                left = screen.row(row).index("│ Length: ")
                colours = screen.fg_row(row)
                self.assertEqual(colours[left] + colours[left + 2:left + 4], "bee", screen.dump())
                self.assertEqual(screen.bg_row(row)[left:left + 4], "1111", screen.dump())
                # Nothing ran; any key closes the box, Esc too, without leaving.
                self.assertEqual(len(self.record.calls()), count - 1)
                session.send("Escape")
                session.wait_for(lambda s: not s.contains("Length: ")
                                 and s.contains("*EXTRA BHR STUFF*"))
                self.assertIsNone(session.exit_code())
                session.send("F10")
                calls = self.wait_calls(session, count)
                self.assertEqual(calls[count - 1:], [("recorder", ["/C " + line])])
        self.assertEqual(len(line), 299)
        self.assertTrue(line.endswith(" N0000019.WAD"), line)
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)

    def test_missing_files_are_named_enter_plays_and_esc_does_not(self):
        # The start map "Claustrophobia" brings Levels; Sprites and one PWAD chosen. Only
        # DLV.WAD is there.
        make_files(self.dir, ["dlv.wad"])
        fields = dict(at(MAP, 1), mapPick3=1, patchSprites=1, extraPwads=" ARENA.WAD")
        session, _ = self.start(fields)
        line = "/C doom -devparm -warp 2 2 -file dsp.wad dlv.wad dfl.wad  ARENA.WAD"
        expected = ["Missing for this game:",
                    "DSP.WAD: made by Build Graphics (Extra BHR Stuff)",
                    "DFL.WAD: made by Build Floor Tiles (Extra BHR Stuff)",
                    "Not in this directory: ARENA.WAD",
                    "",
                    "Enter: play anyway   Esc: back"]
        for key in ("Escape", "Down", "Enter"):
            with self.subTest(key=key):
                os.remove(self.path("bhrstart.cfg"))
                session.send("F10")
                screen = session.wait_for("Enter: play anyway")
                self.assertEqual([r.rstrip() for r in box_text(screen, "Enter: play")], expected,
                                 screen.dump())
                # The settings are saved before the notice, as for every launch.
                self.assertTrue(self.exists("bhrstart.cfg"))
                session.send(key)
                if key == "Enter":
                    self.assertEqual(self.wait_calls(session, 1), [("recorder", [line])])
                else:
                    screen = session.wait_for(lambda s: not s.contains("Enter: play anyway")
                                              and s.contains("*EXTRA BHR STUFF*"))
                    self.assertEqual(self.record.calls(), [])
                    # The key only closed the notice: the cursor is still on the first item.
                    self.assertIn("Choose which episode and level", screen.row(25))
                self.assertIsNone(session.exit_code())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)

    def test_the_game_is_looked_up_as_the_built_in_interpreter_does(self):
        # No COMSPEC: the game must be in the game directory or on PATH. Everything else is.
        record = Record()
        self.addCleanup(record.remove)
        make_files(self.dir, PATCH_FILES)
        write_settings(self.dir, dict(at(MAP, 1), patchSprites=1, patchLevels=1))
        session, _ = self.launch_main(env=dict(record.env(), PATH="/usr/bin:/bin"), games="")
        session.send("F10")
        screen = session.wait_for("Enter: play anyway")
        self.assertEqual(box_text(screen, "Enter: play")[1].rstrip(),
                         "doom: not found in this directory or on PATH", screen.dump())
        session.send("Escape")
        session.wait_for(lambda s: s.contains("*EXTRA BHR STUFF*")
                         and not s.contains("Enter: play anyway"))
        # With the game in place, under another case and with ".EXE" left off, F10 plays at
        # once: no notice.
        install(self.dir, "DOOM.EXE")
        session.send("F10")
        session.wait_for(lambda s: len(record.calls()) == 1 and s.contains("*EXTRA BHR STUFF*"))
        self.assertEqual(record.calls(), [("DOOM.EXE", ["-file", "dsp.wad", "dlv.wad",
                                                        "dfl.wad"])])
        self.assertFalse(session.capture().contains("Missing for this game"))
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    tmux_harness.main()
