"""Outside programs get only the terminal (descriptors 0, 1 and 2) from the launcher: no
directory search, settings file or signal pipe of its own leaks into them."""

import os
import re

import tmux_harness
from tmux_harness import LauncherCase

# A stand-in that lists its open descriptors and ends. `ls` holds one of its own, on the
# folder it lists.
LISTER = "#!/bin/sh\nexec ls -l /proc/self/fd > %s 2>&1\n"


class Children(LauncherCase):
    def listed_descriptors(self, listing):
        """{descriptor: target} from the stand-in's listing, without ls's own."""
        found = {}
        with open(listing) as f:
            for line in f:
                m = re.search(r" (\d+) -> (.*)$", line.rstrip("\n"))
                if m and not re.fullmatch(r"/proc/\d+/fd", m.group(2)):
                    found[int(m.group(1))] = m.group(2)
        return found

    def test_outside_programs_inherit_only_the_terminal(self):
        # (case, a COMSPEC stand-in or the built-in interpreter, settings changes, keys
        #  before F10). The launcher holds its signal pipe open all the time; the PWAD menu
        #  and the start-up search have run through the directory before.
        cases = [
            ("built-in interpreter", False, {}, []),
            ("COMSPEC", True, {}, []),
            ("after the PWAD menu", False, {"moveMode": "0"}, ["Down"] * 10 + ["Enter", "Escape"]),
        ]
        for name, use_comspec, changes, keys in cases:
            with self.subTest(case=name):
                self.new_game_dir()
                listing = os.path.join(self.dir, "fds.txt")
                stand_in = os.path.join(self.dir, "comspec" if use_comspec else "doom")
                with open(stand_in, "w") as f:
                    f.write(LISTER % listing)
                os.chmod(stand_in, 0o755)
                with open(self.path("bhrstart.cfg"), "wb") as f:
                    f.write(tmux_harness.settings_bytes(changes))
                for n in range(25):
                    with open(os.path.join(self.dir, "PW%02d.WAD" % n), "wb") as f:
                        f.write(b"PWAD")
                session, _ = self.launch_main(comspec=stand_in if use_comspec else None)
                session.press(*keys)
                session.press("F10")
                session.wait_for(lambda s: os.path.exists(listing))
                session.press("Escape")
                self.assertEqual(session.wait_exit(), 0)
                found = self.listed_descriptors(listing)
                self.assertEqual(sorted(found), [0, 1, 2], found)
                self.assertTrue(found[0].startswith("/dev/"), found)  # the terminal


if __name__ == "__main__":
    tmux_harness.main()
