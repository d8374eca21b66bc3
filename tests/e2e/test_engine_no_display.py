"""Before a source port starts: where no graphical session is there for the window it opens
(DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER all unset or empty), F10 first says so, below
the missing files when there are any; Enter plays anyway, Esc goes back with nothing run.
With any of the three set the game starts at once. The port is a stand-in named like one,
given with --engine, that records its start."""

import os
import shutil
import tempfile

import tmux_harness
from standins.notices import engine_rows, framed_notice, port_told, shown_framed_notice
from standins.ports import closed, forget_starts, stand_in, starts
from standins.recording import MAP, Record, at, write_settings
from tmux_harness import LauncherCase

NOTICE = "No graphical session: the game may not open a window"
PLAY_OR_BACK = "Enter: play anyway   Esc: back"


class NoDisplay(LauncherCase):
    def setUp(self):
        super().setUp()
        self.record = Record()
        self.addCleanup(self.record.remove)
        ports = tempfile.mkdtemp(prefix="bhr-ports-")
        self.addCleanup(shutil.rmtree, ports, True)
        self.engine = os.path.join(ports, "chocolate-doom")
        stand_in(self.engine, "chocolate-doom")
        self.engine_rows = engine_rows("chocolate-doom", self.engine)

    def assertNotice(self, session, rows):
        screen = session.wait_for(PLAY_OR_BACK)
        self.assertEqual(shown_framed_notice(screen, rows), framed_notice(rows)[2], screen.dump())

    def test_the_notice_where_no_window_can_open(self):
        # The environment, whether the notice shows, and whether a file is missing too.
        cases = [
            ({}, True, False),
            ({}, True, True),
            ({"DISPLAY": "", "WAYLAND_DISPLAY": "", "SDL_VIDEODRIVER": ""}, True, False),
            ({"DISPLAY": ":0"}, False, False),
            ({"WAYLAND_DISPLAY": "wayland-0"}, False, True),
            ({"SDL_VIDEODRIVER": "dummy"}, False, False),
        ]
        for env, shown, missing in cases:
            with self.subTest(env=env, missing=missing):
                self.new_game_dir()
                forget_starts(self.record)
                fields = dict(at(MAP, 1), extraPwads=" NOTHERE.WAD" if missing else "")
                write_settings(self.dir, fields)
                session, _ = self.launch_main(args=["--engine", self.engine],
                                              env=dict(self.record.env(), **env))
                rows = self.engine_rows + [""]
                rows += ["Missing for this game:", "Not in this directory: NOTHERE.WAD"] * missing
                rows += [""] * (missing and shown) + [NOTICE] * shown
                rows += ["", PLAY_OR_BACK]
                session.send("F10")
                if shown or missing:
                    self.assertNotice(session, rows)
                    session.send("Escape")
                    session.wait_for(closed(PLAY_OR_BACK))
                    self.assertEqual(starts(self.record), [])
                    session.send("F10")
                    self.assertNotice(session, rows)
                    session.send("Enter")
                session.wait_for(lambda s: starts(self.record) and closed(PLAY_OR_BACK)(s))
                told, _, _ = port_told("chocolate-doom")
                self.assertEqual(starts(self.record), [" ".join(["chocolate-doom"] + told)])
                session.press("Escape")
                self.assertEqual(session.wait_exit(), 0)


if __name__ == "__main__":
    tmux_harness.main()
