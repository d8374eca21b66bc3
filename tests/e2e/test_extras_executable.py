"""Build Executable: the version box, the backup copy of the game executable before the
patch, and the notice about the backup OLD.EXE."""

import os

import tmux_harness
from standins.notices import notice_rows, shown_notice
from standins.recording import EXTRAS, RecordedCase, at

BACKUP = "/C copy doom.exe old.exe"
PATCH_1666 = "/C DEHACKED -load bhr1666.deh"
PATCH_19 = "/C DEHACKED -load bhr19.deh"
QUESTION = "What version of DOOM?"


class ExtrasExecutable(RecordedCase):
    def test_version_box(self):
        # Each case: keys in the version box, OLD.EXE present before, the commands run,
        # and the notice ("" for none: the box closes and nothing happens).
        cases = [
            (["Up", "Enter"], False, [BACKUP, PATCH_1666], "OLD.EXE created"),
            (["Down", "Enter"], False, [BACKUP, PATCH_19], "OLD.EXE created"),
            (["Down", "Up", "Enter"], False, [BACKUP, PATCH_1666], "OLD.EXE created"),
            (["Up", "Enter"], True, [], "OLD.EXE already exists"),
            (["Enter"], False, [], ""),
            (["Up", "Escape"], False, [], ""),
        ]
        # One run of the launcher on Extras item 5; the stand-in's first call (the copy)
        # makes the backup.
        session, _ = self.start(at(EXTRAS, 5))
        self.record.create("OLD.EXE")
        for keys, present, commands, text in cases:
            with self.subTest(keys=keys, present=present):
                if present:
                    open(os.path.join(self.dir, "OLD.EXE"), "wb").close()
                elif self.exists("OLD.EXE"):
                    os.remove(self.path("OLD.EXE"))
                calls_before = len(self.record.calls())
                screen = session.press("Enter")
                self.assertEqual(screen.text(30, 11, len(QUESTION)), QUESTION, screen.dump())
                if text:
                    session.send(*keys)
                    screen = session.wait_for(text)
                    self.assertEqual(shown_notice(screen, text), notice_rows(text)[1],
                                     screen.dump())
                    session.send("x")
                else:
                    session.press(*keys)
                session.wait_for(lambda s: not s.contains(QUESTION)
                                 and not (text and s.contains(text))
                                 and s.contains("*EXTRA BHR STUFF*"))
                self.assertEqual(self.record.calls()[calls_before:],
                                 [("recorder", [c]) for c in commands])
                self.assertEqual(self.exists("OLD.EXE"), bool(present or commands))
                self.assertIsNone(session.exit_code())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    tmux_harness.main()
