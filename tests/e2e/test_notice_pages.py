"""F9 with more rows than the screen holds, in a real terminal: Debian's crispy-doom as the
engine (pinned by its path; F9 starts nothing) and 30 PWADs that the game directory lacks, one
row each. The rows come in two pages inside the box, the title frame's bottom line on the
screen's last row untouched; a key shows the last page, ending with the length, and Esc closes
the first page at once. The main screen comes back whole after either."""

import os

import tmux_harness
from standins.notices import framed_notice, port_told, shown_framed_notice
from standins.recording import write_settings
from tmux_harness import LauncherCase, skip_or_fail

ENGINE = "/usr/games/crispy-doom"
PWADS = ["M%d.WAD" % n for n in range(1, 31)]
MORE = "More: any key   Esc: close"
MISSING = ["%s missing, left out" % name for name in PWADS]
TOLD, IWAD_ROW, _ = port_told("crispy-doom")
LINE = " ".join([ENGINE] + TOLD)
FIRST_PAGE = (["Engine: crispy-doom (%s) (F8 to change)" % ENGINE, IWAD_ROW, "", LINE, ""]
              + MISSING[:15] + ["", MORE])
LAST_PAGE = MISSING[15:] + ["", "Length: %d characters" % len(LINE)]


class NoticePages(LauncherCase):
    def assertPage(self, screen, main, rows):
        # Every page has the first page's width: the longest row of them all.
        width = max(len(r) for r in FIRST_PAGE + LAST_PAGE)
        padded = [rows[0].ljust(width)] + rows[1:]
        self.assertEqual(shown_framed_notice(screen, padded), framed_notice(padded)[2],
                         screen.dump())
        # The title frame's bottom line on the last row stays whole.
        self.assertEqual(screen.row(25), main.row(25), screen.dump())

    def test_thirty_missing_pwads_in_two_pages(self):
        if not os.access(ENGINE, os.X_OK):
            skip_or_fail(self, "%s is not installed" % ENGINE)
        write_settings(self.dir, {"extraPwads": " " + " ".join(PWADS)})
        session, main = self.launch_main(args=["--engine", ENGINE])
        for closing in ("x", "Escape"):
            with self.subTest(closing=closing):
                session.send("F9")
                self.assertPage(session.wait_for(MORE), main, FIRST_PAGE)
                if closing == "x":
                    session.send("x")
                    self.assertPage(session.wait_for("Length: "), main, LAST_PAGE)
                    session.send("x")
                else:
                    session.press("Escape")
                session.wait_for(lambda s: s.rows == main.rows)
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)


if __name__ == "__main__":
    tmux_harness.main()
