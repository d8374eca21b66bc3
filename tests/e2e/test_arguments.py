"""The program's own arguments: --help and --version answer on standard output and exit 0,
any other argument, like an --engine that is missing or cannot be executed, is one line on
standard error and exit 2. None of them needs a terminal, and none of them touches the
working directory."""

import os
import shutil
import subprocess
import tempfile
import unittest

import tmux_harness
from tmux_harness import LauncherCase


def run(args, workdir):
    """The launcher with `args`, stdin not a terminal: (exit code, stdout, stderr)."""
    result = subprocess.run([LauncherCase.binary, *args], cwd=workdir, stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=10)
    return result.returncode, result.stdout, result.stderr


class Arguments(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="bhr-args-")
        self.addCleanup(os.rmdir, self.dir)  # fails if anything was written

    def test_help_and_version(self):
        rc, out, err = run(["--version"], self.dir)
        self.assertEqual((rc, err), (0, ""))
        self.assertRegex(out, r"^bhrstart \d+\.\d+(\.\d+)*\n$")

        rc, out, err = run(["--help"], self.dir)
        self.assertEqual((rc, err), (0, ""))
        self.assertTrue(out.startswith("Usage: bhrstart [--help | --version | --engine PROGRAM]\n"), out)
        for heading in ("Keys:", "Files,", "Environment:", "Exit codes:"):
            self.assertIn("\n" + heading, out)
        self.assertIn("\n  74  ", out)
        self.assertIn("F9 ", out)
        self.assertIn("COMSPEC", out)

    def test_other_arguments_are_refused(self):
        cases = [
            (["--bogus"], "unknown argument '--bogus'"),
            (["-v"], "unknown argument '-v'"),
            (["--help", "extra"], "unexpected argument 'extra'"),
        ]
        for args, words in cases:
            with self.subTest(args=args):
                rc, out, err = run(args, self.dir)
                self.assertEqual((rc, out), (2, ""))
                self.assertEqual(err, "bhrstart: %s; see 'bhrstart --help'\n" % words)

    def test_an_engine_that_cannot_be_executed(self):
        # A real port's binary copied without its execute permission is there but is no
        # program; a path to nothing is no program at all.
        port = "/usr/games/chocolate-doom"
        if not os.path.isfile(port):
            tmux_harness.skip_or_fail(self, "%s is not installed" % port)
        folder = tempfile.mkdtemp(prefix="bhr-args-engine-")
        self.addCleanup(shutil.rmtree, folder, True)
        copy = os.path.join(folder, "chocolate-doom")
        shutil.copyfile(port, copy)
        os.chmod(copy, 0o644)
        missing = os.path.join(folder, "crispy-doom")
        cases = [(copy, "cannot be executed"), (missing, "no such program")]
        for program, words in cases:
            with self.subTest(program=program):
                rc, out, err = run(["--engine", program], self.dir)
                self.assertEqual((rc, out), (2, ""))
                self.assertEqual(err, "bhrstart: --engine %s: %s\n" % (program, words))

    def test_an_answer_that_cannot_be_written(self):
        # Standard output on a full disk, or closed: one line on standard error, code 74.
        for args, what in ((["--help"], "usage"), (["--version"], "version")):
            for stdout, reason in (("/dev/full", "No space left on device"),
                                   (None, "Bad file descriptor")):
                with self.subTest(args=args, stdout=stdout):
                    out = open(stdout, "w") if stdout else None
                    try:
                        result = subprocess.run(
                            [LauncherCase.binary, *args], cwd=self.dir,
                            stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.PIPE,
                            text=True, timeout=10, close_fds=True,
                            # A closed standard output: descriptor 1 not open at all.
                            preexec_fn=None if stdout else (lambda: os.close(1)))
                    finally:
                        if out:
                            out.close()
                    self.assertEqual(result.returncode, 74)
                    self.assertEqual(result.stderr,
                                     "bhrstart: cannot write the %s to standard output: %s\n"
                                     % (what, reason))

    def test_without_arguments_the_launcher_still_wants_a_terminal(self):
        # The usual start is unchanged: with no terminal it says so and exits 1.
        rc, out, err = run([], self.dir)
        self.assertEqual((rc, out), (1, ""))
        self.assertEqual(len(err.splitlines()), 1, err)


if __name__ == "__main__":
    tmux_harness.main()
