"""The PWAD panel on a directory of real files: the names it lists, the names Enter adds,
and how they are kept in the settings file and reach the next game command line."""

import os

import tmux_harness
from standins.recording import MAP, RecordedCase, at
from tmux_harness import settings_line

PANEL_TOP = "┌────PWADS─────╖"
PANEL_BOTTOM = "╘══════════════╝"


class ExtrasPwads(RecordedCase):
    def make_files(self, names):
        for name in names:
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(b"PWAD")

    def search_order(self):
        """The ".wad" files of the game directory in the order the directory lists them,
        in upper case, as the panel finds them."""
        return [n.upper() for n in os.listdir(self.dir)
                if n.lower().endswith(".wad") and not n.startswith(".")
                and os.path.isfile(os.path.join(self.dir, n))]

    def panel_names(self, screen):
        names = [screen.text(67, row, 12).rstrip() for row in range(3, 22)]
        return [n for n in names if n]

    def cursor_row(self, screen):
        rows = [r for r in range(3, 22) if screen.text(66, r, 1) == "*"]
        self.assertEqual(rows, [r for r in rows if screen.text(79, r, 1) == "*"], screen.dump())
        return rows

    def open_panel(self, session):
        session.send("Enter")
        return session.wait_for(lambda s: s.text(65, 2, 16) == PANEL_TOP)

    def test_added_names_are_saved_and_launched(self):
        # Directories, other endings and hidden files are not listed.
        self.make_files(["ARENA.WAD", "castle.wad", "SWAMP.WAD", "MONSTERS.WAD", "NOTES.TXT",
                         ".HIDDEN.WAD"])
        os.mkdir(os.path.join(self.dir, "MAPS.WAD"))
        session, _ = self.start(dict(at(MAP, 11), extraPwads=" OLD.WAD"))
        screen = self.open_panel(session)
        self.assertEqual(screen.text(65, 22, 16), PANEL_BOTTOM, screen.dump())
        self.assertEqual(screen.bg_row(2)[64:], "4" * 16)
        # Every match is shown, in the order the directory lists them, the first one too.
        found = self.search_order()
        self.assertEqual(sorted(found), ["ARENA.WAD", "CASTLE.WAD", "MONSTERS.WAD", "SWAMP.WAD"])
        self.assertEqual(self.panel_names(screen), found, screen.dump())
        self.assertEqual(self.cursor_row(screen), [3])

        # Down, Enter adds the second name shown; Up, Enter then the first.
        screen = session.press("Down", "Enter")
        self.assertEqual(self.cursor_row(screen), [4])
        self.assertEqual(screen.text(33, 9, len(found[1]) + 6), found[1] + " added",
                         screen.dump())
        screen = session.press("Up", "Enter")
        self.assertEqual(screen.text(33, 9, len(found[0]) + 6), found[0] + " added",
                         screen.dump())
        self.assertEqual(self.panel_names(screen), found, "the list does not change")

        screen = session.press("Escape")
        self.assertNotEqual(screen.text(65, 2, 16), PANEL_TOP, screen.dump())
        self.assertIn("BRASSHOLLOWRUN STARTUP", screen.row(1))
        session.wait_for("*EXTRA BHR STUFF*")
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        chosen = " " + found[1] + " " + found[0]
        self.assertEqual(settings_line(self.read("bhrstart.cfg"), "extraPwads"), chosen)
        session.close()

        # The next start launches with them, after the blank of the last piece.
        session, _ = self.start(dict(at(MAP, 1), extraPwads=chosen))
        session.send("F10")
        calls = self.wait_calls(session, 1)
        self.assertEqual(calls, [("recorder", ["/C " + "doom " + " -file" + " " + chosen])])

    def test_entering_empties_the_list(self):
        self.make_files(["ARENA.WAD", "SWAMP.WAD"])
        session, _ = self.start(dict(at(MAP, 11), extraPwads=" ARENA.WAD SWAMP.WAD"))
        self.open_panel(session)
        session.press("Escape")
        session.wait_for(lambda s: s.text(65, 2, 16) != PANEL_TOP
                         and s.contains("*EXTRA BHR STUFF*"))
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(settings_line(self.read("bhrstart.cfg"), "extraPwads"), "0")

    def test_pages(self):
        self.make_files(["P%02d.WAD" % n for n in range(1, 23)])
        session, _ = self.start(at(MAP, 11))
        screen = self.open_panel(session)
        found = self.search_order()
        # The first page shows matches 1 to 19, the second page the rest.
        self.assertEqual(self.panel_names(screen), found[:19], screen.dump())
        session.send(*["Down"] * 18)
        screen = session.wait_for(lambda s: self.cursor_row(s) == [21])
        self.assertEqual(self.panel_names(screen), found[:19], screen.dump())
        screen = session.press("Down")
        self.assertEqual(self.panel_names(screen), found[19:], screen.dump())
        self.assertEqual(self.cursor_row(screen), [3])
        # Up on the first row of a later page goes back to the first page's last row.
        screen = session.press("Up")
        self.assertEqual(self.panel_names(screen), found[:19], screen.dump())
        self.assertEqual(self.cursor_row(screen), [21])
        screen = session.press("Enter")
        self.assertEqual(screen.text(33, 9, 13), found[18] + " added", screen.dump())
        session.press("Escape")
        session.wait_for("*EXTRA BHR STUFF*")
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(settings_line(self.read("bhrstart.cfg"), "extraPwads"), " " + found[18])


if __name__ == "__main__":
    tmux_harness.main()
