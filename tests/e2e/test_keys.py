"""Keys as a real terminal sends them: both cursor-key modes, the common function-key
forms, unknown sequences that must not leak into the key stream, and a key whose bytes
arrive apart, as over a slow link, within the wait that ESCDELAY sets."""

import tmux_harness
from tmux_harness import LauncherCase

MAP_TOP = "┌────────*MAP*────────╖"


def map_place(screen):
    """(column, row) of the Map window's top left corner."""
    for row in range(1, 26):
        column = screen.row(row).find(MAP_TOP)
        if column >= 0:
            return column + 1, row
    return None


class Keys(LauncherCase):
    def test_cursor_keys_move_map_in_window_move_mode(self):
        # What the terminal sends, and how far Map moves (Map stays within 2..56, 2..11).
        cases = [
            ("tmux Right", "Right", (1, 0)),
            ("CSI C", b"\x1b[C", (1, 0)),
            ("SS3 C", b"\x1bOC", (1, 0)),
            ("CSI A", b"\x1b[A", (0, -1)),
            ("SS3 A", b"\x1bOA", (0, -1)),
            ("CSI B", b"\x1b[B", (0, 1)),
            ("SS3 B", b"\x1bOB", (0, 1)),
            ("CSI D", b"\x1b[D", (-1, 0)),
            ("SS3 D", b"\x1bOD", (-1, 0)),
            ("tmux Down", "Down", (0, 1)),
            ("digit 6", "6", (1, 0)),
            ("digit 2", "2", (0, 1)),
            ("typed K", "K", (-1, 0)),
            ("typed H", "H", (0, -1)),
            # Unknown sequences are swallowed whole: a leaked "e" would end the launcher,
            # a leaked "M" or "P" would move the window.
            ("unknown CSI e", b"\x1b[1e", (0, 0)),
            ("unknown CSI M", b"\x1b[5M", (0, 0)),
            ("unknown CSI ~", b"\x1b[99~", (0, 0)),
            ("unknown SS3 z", b"\x1bOz", (0, 0)),
        ]
        session, screen = self.launch_main()
        column, row = map_place(screen)
        self.assertEqual((column, row), (29, 10))
        for name, key, (dx, dy) in cases:
            with self.subTest(key=name):
                screen = session.press(key)
                column = max(2, min(56, column + dx)) if dx > 0 else max(2, column + dx)
                row = max(2, min(11, row + dy)) if dy > 0 else max(2, row + dy)
                self.assertIsNone(session.exit_code(), "launcher ended on %s" % name)
                self.assertEqual(map_place(screen), (column, row), screen.dump())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(self.read("bhrstart.cfg").split(b"\r\n")[:2],
                         [str(column).encode(), str(row).encode()])

    def test_f1_forms_open_help_and_the_closing_key_acts(self):
        forms = [("tmux F1", "F1"), ("SS3 P", b"\x1bOP"), ("VT220 11~", b"\x1b[11~"),
                 ("Linux console", b"\x1b[[A"), ("typed ;", ";")]
        session, _ = self.launch_main()
        for name, key in forms:
            with self.subTest(key=name):
                screen = session.press(key)
                self.assertIn("Installation:", screen.row(4), screen.dump())
                # The key that closes the help is the main loop's next key: "6" moves Map.
                screen = session.press("6")
                self.assertNotIn("Installation:", screen.row(4), screen.dump())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertEqual(self.read("bhrstart.cfg").split(b"\r\n")[0], b"%d" % (29 + len(forms)))

    def test_arrow_split_over_a_slow_link_waits_as_escdelay_says(self):
        # Esc, then "[B" some milliseconds later (the delay taken inside tmux, so that no
        # process start lengthens it): within the wait that is Down and moves Map; past it,
        # a lone Esc, which saves and leaves, and the rest is no key of the launcher's.
        def split(seconds):
            return ("send-keys", "-t", "bhr", "-H", "1b", ";", "run-shell", "-d", str(seconds),
                    ";", "send-keys", "-t", "bhr", "-H", "5b", "42")

        lone = ("send-keys", "-t", "bhr", "-H", "1b")
        cases = [
            ("default wait, 40 ms apart", {}, split(0.04), (29, 11)),
            ("ESCDELAY=10, 60 ms apart", {"ESCDELAY": "10"}, split(0.06), None),
            ("ESCDELAY=600, 300 ms apart", {"ESCDELAY": "600"}, split(0.3), (29, 11)),
            ("default wait, lone Esc", {}, lone, None),
        ]
        for name, env, keys, moved_to in cases:
            with self.subTest(case=name):
                self.new_game_dir()
                session, screen = self.launch_main(env=env)
                self.assertEqual(map_place(screen), (29, 10))
                session.tmux(*keys)
                if moved_to is None:
                    self.assertEqual(session.wait_exit(), 0)
                    self.assertTrue(session.settle().contains("BYE!"))
                else:
                    screen = session.wait_for(
                        lambda s: map_place(s) == moved_to or session.exit_code() is not None)
                    self.assertIsNone(session.exit_code(), "the arrow was read as Esc")
                    self.assertEqual(map_place(screen), moved_to, screen.dump())
                    session.press("Escape")
                    self.assertEqual(session.wait_exit(), 0)
                self.assertEqual(self.read("bhrstart.cfg").split(b"\r\n")[:2],
                                 [b"29", str((moved_to or (29, 10))[1]).encode()])
                session.close()


if __name__ == "__main__":
    tmux_harness.main()
