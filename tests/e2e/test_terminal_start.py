"""Where the launcher cannot show its screen it says so in one line on standard error and
exits 1, having written and changed nothing: standard output not a terminal, a terminal
without cursor addressing, no descriptors left for what the terminal needs. A terminal type
terminfo does not know gets the ANSI strings. Where it can show its screen, its first bytes
are the clear and the first screen with the cursor hidden before anything is drawn."""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time

import tmux_harness
from tmux_harness import LauncherCase


# Control sequences and control bytes: what a terminal acts on without drawing anything.
CONTROL = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b[()][0-9A-Za-z]|\x1b[=>78]|[\x00-\x1f]")


def drawn(data):
    """Whether these bytes draw anything on the screen."""
    return CONTROL.sub(b"", data) != b""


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

    def test_cursor_is_hidden_first_and_never_shown_for_nothing(self):
        """Every byte the launcher sends, from the start: the clear, then the cursor hidden
        before the first screen is drawn. A show that the next hide takes back before anything
        is drawn is bytes for nothing; that also holds around the copy that makes the first
        settings file (an outside program, which gets the cursor shown). The way out shows it
        again."""
        def capability(name):  # of the pane's terminal type, as the harness sets it
            return subprocess.run(["tput", "-x", "-T", "tmux-256color", name], check=True,
                                  stdout=subprocess.PIPE).stdout

        hidden, shown = capability("civis"), capability("cnorm")
        start = capability("sgr0") + capability("clear") + hidden
        for case, settings in (("saved settings", True), ("first start", False)):
            with self.subTest(case=case):
                self.new_game_dir()
                if settings:
                    with open(self.path("bhrstart.cfg"), "wb") as f:
                        f.write(tmux_harness.settings_bytes())
                data = self.bytes_sent_until_esc()
                self.assertEqual(data[:len(start)], start)
                for show in re.finditer(re.escape(shown), data):
                    after = data[show.end():]
                    if hidden in after:
                        self.assertTrue(drawn(after[:after.index(hidden)]), "cursor shown for "
                                        "nothing: %r" % data[max(0, show.start() - 40):show.end() + 40])
                self.assertIn(shown, data[data.rindex(b"BYE!"):])

    def bytes_sent_until_esc(self):
        """Every byte the launcher writes from its start until Esc has ended it."""
        go = os.path.join(self.scripts, "go")
        sent = os.path.join(self.scripts, "sent.bin")
        for name in (go, sent):
            if os.path.exists(name):
                os.remove(name)
        # The launcher starts once tmux copies the pane's output to `sent`.
        session = self.run_script("on-go", 'while [ ! -e %s ]; do sleep 0.01; done\nexec "$B"'
                                  % shlex.quote(go))
        session.tmux("pipe-pane", "-O", "-t", "bhr", "cat > %s" % shlex.quote(sent))
        open(go, "w").close()
        session.wait_for("*MAP*")
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        deadline = time.monotonic() + 10
        while b"BYE!" not in (data := open(sent, "rb").read()) and time.monotonic() < deadline:
            time.sleep(0.05)
        session.close()
        return data


if __name__ == "__main__":
    tmux_harness.main()
