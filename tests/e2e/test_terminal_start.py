"""Where the launcher cannot show its screen it says so in one line on standard error and
exits 1, having written and changed nothing: standard output not a terminal, a terminal
without cursor addressing, no descriptors left for what the terminal needs. A terminal type terminfo does not know gets the ANSI strings."""

import os
import shlex
import shutil
import tempfile

import tmux_harness
from tmux_harness import LauncherCase


class Start(LauncherCase):
    def setUp(self):
        super().setUp()
        self.scripts = tempfile.mkdtemp(prefix="bhr-start-")
        self.addCleanup(shutil.rmtree, self.scripts, True)

    def run_script(self, name, line):
        """The launcher started by a shell line ("$B" is the binary); the session."""
        script = os.path.join(self.scripts, name)
        with open(script, "w") as f:
            f.write("#!/bin/sh\nB=%s\n%s\n" % (shlex.quote(self.binary), line))
        os.chmod(script, 0o755)
        session = tmux_harness.Session(script, self.dir)
        self.addCleanup(session.close)
        session.start()
        return session

    def assertRefused(self, session, errors, why):
        self.assertEqual(session.wait_exit(), 1)
        with open(errors) as f:
            lines = f.read().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn(why, lines[0])
        self.assertEqual(os.listdir(self.dir), [], "nothing is written in the game directory")
        self.assertTerminalRestored(session)

    def test_standard_output_not_a_terminal(self):
        out = os.path.join(self.scripts, "out.txt")
        errors = os.path.join(self.scripts, "errors.txt")
        for name, target in (("a file", out), ("/dev/null", "/dev/null"),
                             ("/dev/full", "/dev/full")):
            with self.subTest(stdout=name):
                self.new_game_dir()
                open(out, "w").close()
                session = self.run_script("to-" + os.path.basename(target),
                                          'exec "$B" > %s 2> %s' % (target, errors))
                self.assertRefused(session, errors, "standard output is not a terminal")
                self.assertEqual(os.path.getsize(out), 0)
                session.close()

    def test_terminal_without_cursor_addressing(self):
        errors = os.path.join(self.scripts, "errors.txt")
        session = self.run_script("dumb", 'TERM=dumb exec "$B" 2> %s' % errors)
        self.assertRefused(session, errors, "TERM=dumb")
        screen = session.settle()
        self.assertEqual([r for r in screen.rows if r.strip()], [], screen.dump())

    def test_no_descriptors_left_for_the_signal_pipe(self):
        # Standard input, output and error and one more: the pipe that wakes the key reader
        # needs two.
        errors = os.path.join(self.scripts, "errors.txt")
        session = self.run_script("few-files", 'exec 2> %s\nulimit -n 4\nexec "$B"' % errors)
        self.assertRefused(session, errors, "cannot make the pipe for its signals")

    def test_unknown_terminal_type_gets_the_ansi_strings(self):
        session = self.run_script("unknown", 'TERM=bhr-no-such-terminal exec "$B"')
        screen = session.wait_for("*MAP*")
        self.assertIn("BRASSHOLLOWRUN STARTUP", screen.row(1))
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTrue(session.settle().contains("BYE!"))
        self.assertTerminalRestored(session)


if __name__ == "__main__":
    tmux_harness.main()
