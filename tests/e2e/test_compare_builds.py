"""tools/compare-builds on the built launcher: against itself every run is the same and the
last line says so; against the same launcher started so that a player would see or keep
something else (a terminal without colours, a file left in the game directory) each run
names the difference, and the tool exits 1."""

import os
import shutil
import subprocess
import sys
import tempfile

import tmux_harness
from tmux_harness import LauncherCase

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "tools", "compare-builds")


def compare(before, after, *options):
    """(exit code, output lines) of one comparison."""
    result = subprocess.run([sys.executable, "-B", TOOL, *options, before, after],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            timeout=100)
    return result.returncode, result.stdout.splitlines()


class CompareBuilds(LauncherCase):
    def run_lines(self, lines, names):
        """The result part of each run line, by "SCRIPT ENGINE"."""
        found = {}
        for line in lines:
            words = line.split()
            if len(words) > 2 and words[0] in names:
                found[words[0] + " " + words[1]] = " ".join(words[2:])
        return found

    def test_a_build_is_the_same_as_itself(self):
        rc, lines = compare(self.binary, self.binary, "--random", "2", "--seed", "1",
                            "--scripts", "typed-map,extras")
        self.assertEqual(rc, 0, "\n".join(lines))
        self.assertEqual(lines[-1], "compare-builds: identical (20 runs)")
        runs = self.run_lines(lines, ("typed-map", "extras", "random-1-1", "random-1-2"))
        self.assertEqual(len(runs), 20, "\n".join(lines))
        for run, result in runs.items():
            self.assertRegex(result, r"^same \(\d+ steps\)$", run)

    def test_what_a_player_would_see_or_keep_is_named(self):
        folder = tempfile.mkdtemp(prefix="bhr-compare-test-")
        self.addCleanup(shutil.rmtree, folder, True)
        cases = [
            ("no colours", 'TERM=xterm-mono exec %s "$@"\n',
             "start: colours of row 1 differ from column 1"),
            ("a file left behind", '%s "$@"\nrc=$?\n: > LEFTOVER.TXT\nexit $rc\n',
             r"at the end \(\d+ steps\): LEFTOVER.TXT only after"),
        ]
        for name, body, difference in cases:
            with self.subTest(name):
                after = tmux_harness.write_program(
                    folder, name.replace(" ", "-"), "#!/bin/sh\n" + body % self.binary)
                rc, lines = compare(self.binary, after, "--random", "0",
                                    "--scripts", "typed-map", "--engines", "dos,crispy-doom")
                self.assertEqual(rc, 1, "\n".join(lines))
                self.assertEqual(lines[-1], "compare-builds: DIFFERENT (2 of 2 runs)")
                runs = self.run_lines(lines, ("typed-map",))
                self.assertEqual(sorted(runs), ["typed-map crispy-doom", "typed-map dos"])
                for result in runs.values():
                    self.assertRegex(result, "^" + difference + "$")


if __name__ == "__main__":
    tmux_harness.main()
