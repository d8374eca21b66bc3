"""What reaches the terminal: padding carried out, never shown; no-colour terminals mark the
cursor with reverse video; the modes an outside program leaves on are brought back; the
first repaint after a program clears the whole terminal, beyond 80x25 too; names from outside
show in their notice as they are, cut at the box with a mark, never sending their control
characters on."""

import os
import shlex
import shutil
import tempfile

import tmux_harness
from tmux_harness import LauncherCase

# tmux's view of the display modes, and what they are once the launcher has them back.
MODE_FLAGS = ("alternate_on", "origin_flag", "insert_flag", "keypad_cursor_flag",
              "keypad_flag", "wrap_flag", "cursor_flag", "scroll_region_upper",
              "scroll_region_lower")


def looks(screen):
    """What the user sees: the glyphs, the backgrounds, the colours of what is not blank (a
    blank shows no foreground), and the cursor."""
    inks = [[(c.fg, c.bold) for c in row if c.char.strip()] for row in screen.grid]
    return screen.rows, [screen.bg_row(n) for n in range(1, 26)], inks, screen.cursor


class Output(LauncherCase):
    def setUp(self):
        super().setUp()
        self.scripts = tempfile.mkdtemp(prefix="bhr-term-")
        self.addCleanup(shutil.rmtree, self.scripts, True)

    def launch_as(self, term, columns=80, rows=25, changes=None):
        """The launcher under TERM=term on saved settings (`changes` applied)."""
        with open(self.path("bhrstart.cfg"), "wb") as f:
            f.write(tmux_harness.settings_bytes(changes))
        script = os.path.join(self.scripts, "as-" + term)
        with open(script, "w") as f:
            f.write("#!/bin/sh\nTERM=%s exec %s\n" % (term, shlex.quote(self.binary)))
        os.chmod(script, 0o755)
        session = tmux_harness.Session(script, self.dir, columns=columns, rows=rows)
        self.addCleanup(session.close)
        session.start()
        return session, session.wait_for("*MAP*")

    def stand_in_game(self, output):
        path = os.path.join(self.dir, "doom")
        with open(path, "w") as f:
            f.write("#!/bin/sh\nprintf '%s'\ntouch ran\n" % output)
        os.chmod(path, 0o755)

    def modes(self, session, rows=25, cursor_shown=True):
        """The modes as tmux sees them, and as they should be; the cursor is hidden while the
        launcher shows its screen (`cursor_shown` False) and shown once it has ended."""
        values = session.tmux("display-message", "-p", "-t", "bhr",
                              " ".join("#{%s}" % f for f in MODE_FLAGS)).split()
        expected = ["0", "0", "0", "0", "0", "1", "1" if cursor_shown else "0", "0", str(rows - 1)]
        return dict(zip(MODE_FLAGS, values)), dict(zip(MODE_FLAGS, expected))

    def test_padding_never_reaches_the_screen(self):
        """vt100 and vt102 have delays in cup, sgr0 and clear: the same screen as on tmux's
        own terminal type, without a "$<"."""
        reference, screen = self.launch_as("tmux-256color")
        reference.press("Right")
        moved = reference.wait_for("*MAP*")
        reference.close()
        for term in ("vt100", "vt102"):
            with self.subTest(term=term):
                self.new_game_dir()
                session, first = self.launch_as(term)
                self.assertEqual(first.rows, screen.rows, first.dump())
                session.press("Right")
                again = session.wait_for("*MAP*")
                self.assertEqual(again.rows, moved.rows, again.dump())
                session.press("Escape")
                self.assertEqual(session.wait_exit(), 0)
                last = session.settle()
                self.assertTrue(last.contains("BYE!"), last.dump())
                self.assertFalse(last.contains("$<"), last.dump())
                self.assertTerminalRestored(session)

    def test_names_in_the_missing_file_notice_stay_inside_it(self):
        # A hand-edited PWAD list: a name with a bell and a backspace in it, and one longer
        # than the notice is wide.
        long_name = "N" * 80 + ".WAD"
        session, _ = self.launch_as("tmux-256color",
                                    changes={"extraPwads": " A\aB\bC.WAD " + long_name})
        screen = session.press("F10")
        top = next(n for n, r in enumerate(screen.rows) if "Missing for this game:" in r)
        bottom = next(n for n in range(top, 25) if "╘" in screen.rows[n])
        rows = screen.rows[top:bottom]
        self.assertIn("│ Not in this directory: A•B◘C.WAD", "".join(rows), screen.dump())
        # The name longer than the box goes on in the row below, whole.
        cut = [r for r in rows if "NNNN" in r]
        self.assertEqual(len(cut), 2, screen.dump())
        self.assertEqual("".join(cut).count("N"), 80, screen.dump())
        self.assertIn("N.WAD", cut[1], screen.dump())
        # Every row of the box ends at its right side.
        right = {r.rindex("║") for r in rows}
        self.assertEqual(len(right), 1, screen.dump())
        session.press("Escape", "Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)

    def test_no_colour_terminal_marks_the_cursor_in_reverse(self):
        for term in ("vt220", "xterm-mono"):
            with self.subTest(term=term):
                self.new_game_dir()
                session, screen = self.launch_as(term, changes={"moveMode": "0"})  # Choose mode
                reversed_cells = lambda s: [(c, r) for r in range(1, 26) for c in range(1, 81)
                                            if s.cell(c, r).reverse]
                cursor = reversed_cells(screen)
                self.assertTrue(cursor, "no reversed cell:\n" + screen.dump())
                row = cursor[0][1]
                self.assertEqual({r for _, r in cursor}, {row}, cursor)
                self.assertEqual("".join(screen.cell(c, r).char for c, r in cursor)[::2], "()")
                # Bright text in bold, and no colour anywhere.
                title = screen.row(1).index("BRASSHOLLOWRUN")
                self.assertTrue(screen.cell(title + 1, 1).bold)
                self.assertEqual({(c.fg, c.bg) for line in screen.grid for c in line},
                                 {(None, None)})
                down = session.press("Down")
                self.assertEqual([r for _, r in reversed_cells(down)], [row + 1] * len(cursor),
                                 down.dump())
                session.press("Escape")
                self.assertEqual(session.wait_exit(), 0)
                self.assertTerminalRestored(session)

    def test_modes_a_program_left_on_are_brought_back(self):
        # Line-drawing set, scroll region and origin mode, insert mode, keypad modes, no
        # auto-wrap, hidden cursor: on the normal screen, and on the alternate one.
        left_on = r"\033(0\033[5;15r\033[?6h\033[4h\033[?1h\033=\033[?7l\033[?25l"
        for name, output in (("normal screen", left_on),
                             ("alternate screen", r"\033[?1049h" + left_on)):
            with self.subTest(case=name):
                self.new_game_dir()
                self.stand_in_game(output)
                session, before = self.launch_as("tmux-256color")
                session.press("F10")
                session.wait_for(lambda s: self.exists("ran"))
                after = session.wait_for("*MAP*")
                self.assertEqual(after.rows, before.rows, after.dump())
                self.assertEqual(looks(after), looks(before))
                got, expected = self.modes(session, cursor_shown=False)
                self.assertEqual(got, expected)
                session.press("Escape")
                self.assertEqual(session.wait_exit(), 0)
                self.assertTrue(session.settle().contains("BYE!"))
                got, expected = self.modes(session)
                self.assertEqual(got, expected)
                self.assertTerminalRestored(session)

    def test_first_repaint_after_a_program_clears_a_larger_terminal(self):
        self.stand_in_game(r"\033[30;1HGAME OUTPUT ON ROW 30\033[40;1HGAME OUTPUT ON ROW 40")
        session, before = self.launch_as("tmux-256color", rows=40)
        session.press("F10")
        session.wait_for(lambda s: self.exists("ran"))
        after = session.wait_for("*MAP*")
        self.assertEqual(after.rows[:25], before.rows[:25], after.dump())
        self.assertEqual(after.rows[25:], [" " * 80] * 15, after.dump())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        last = session.settle()
        self.assertTrue(last.contains("BYE!"))
        self.assertFalse(last.contains("GAME OUTPUT"))
        self.assertTerminalRestored(session)


if __name__ == "__main__":
    tmux_harness.main()
