"""Drives the built launcher in a real terminal: a detached tmux pane of 80x25.

Python standard library only. Each Session starts its own tmux server on a private
socket, runs the launcher in a given working directory with a given environment, sends
keys as a terminal would, reads the screen back as text and colours, and learns the exit
code and the terminal modes left behind. The server is always killed afterwards.

The launcher runs under a small sh wrapper (test plumbing): it records `stty -a` before
and after the launcher, writes the exit code to a file, then keeps the pane open, so the
launcher's last screen can still be read (tmux's own "Pane is dead" line would scroll it).
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unicodedata
import unittest

COLUMNS, ROWS = 80, 25

# ANSI colour number (0-15) to DOS colour number: red and blue swap places.
ANSI_TO_DOS = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15]

# The launcher runs as "$0" with the plumbing directory as "$1" and its own arguments after
# it. INT and QUIT are trapped with a command (not ignored), so the launcher starts with
# default handlers while the wrapper itself outlives a Ctrl-C that reaches the whole
# foreground group.
WRAPPER = r'''
trap : INT QUIT
p=$1
shift
stty -a > "$p/stty-before.txt" 2>&1
"$0" "$@"
rc=$?
stty -a > "$p/stty-after.txt" 2>&1
echo "$rc" > "$p/rc.tmp" && mv "$p/rc.tmp" "$p/rc"
while :; do sleep 3600; done
'''

# The system's games folder, where Debian installs `doom` and the ports.
GAMES_FOLDER = "/usr/games"
# Runs "$0" "$@" with GAMES_FOLDER replaced, in a mount namespace of its own: by an empty
# folder (no argument) or by the folder given as $BHR_GAMES, so that a test decides which
# engines the launcher can find there, whatever the machine has installed.
HIDE_GAMES = ('if [ -n "$BHR_GAMES" ]; then mount --bind "$BHR_GAMES" %s; '
              'else mount -t tmpfs bhr-no-games %s; fi && exec "$0" "$@"'
              % (GAMES_FOLDER, GAMES_FOLDER))


# The lines of bhrstart.cfg as the tests keep them, one row each, for the C++ tests and these
# alike: SETTINGS_LINE(Name, how it is stored, launcher field, "start value").
SETTINGS_LINES_FILE = os.path.join(
    os.path.dirname(os.path.abspath(__file__)), os.pardir, "support", "settings-lines.txt")
SETTINGS_ROW = re.compile(r'SETTINGS_LINE\((\w+), +(\w+), +([\w\[\]]+), +"([^"\\]*)"\)$')


def read_settings_rows():
    """(name, start value) of every line, in file order; the name with its first letter
    small ("windowX1" for the C++ tests' WindowX1)."""
    rows = []
    with open(SETTINGS_LINES_FILE, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("//"):
                continue
            row = SETTINGS_ROW.match(line)
            if not row:
                raise ValueError("%s:%d: not a row: %s" % (SETTINGS_LINES_FILE, number, line))
            name = row.group(1)
            rows.append((name[0].lower() + name[1:], row.group(4)))
    return rows


# The lines by field name, and the values a first start writes (Bhrstart.bak and the first
# bhrstart.cfg).
SETTINGS_FIELDS = tuple(name for name, _ in read_settings_rows())
START_SETTINGS = tuple(start for _, start in read_settings_rows())


def settings_lines(changes=None):
    """The start lines with `changes` {field name: value} applied."""
    lines = list(START_SETTINGS)
    for name, value in (changes or {}).items():
        if name not in SETTINGS_FIELDS:
            raise KeyError("no settings line %r" % name)
        lines[SETTINGS_FIELDS.index(name)] = str(value)
    return lines


def settings_bytes(changes=None):
    """The bytes of a settings file: the start lines with `changes` {field name: value}
    applied, CR LF after each."""
    return "".join(l + "\r\n" for l in settings_lines(changes)).encode("latin-1")


def settings_line(data, name):
    """The value of one field in the bytes of a settings file."""
    return data.decode("latin-1").split("\r\n")[SETTINGS_FIELDS.index(name)]


def process_stats():
    """(pid, command name, fields after the name) of every process in /proc."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        # The command name may hold blanks; the fields after its ")" are plain.
        yield int(entry), stat[stat.find("(") + 1:stat.rfind(")")], stat[stat.rfind(")") + 2:].split()


def child_pids(parent):
    """Process ids whose parent is `parent`."""
    return [pid for pid, _, fields in process_stats() if int(fields[1]) == parent]


def alive(pid):
    """Whether the process exists and has not ended (a zombie has ended)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def write_program(folder, name, content):
    """An executable file `name` in `folder` holding `content` (text or bytes); its path."""
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(content if isinstance(content, bytes) else content.encode())
    os.chmod(path, 0o755)
    return path


class Cell:
    __slots__ = ("char", "fg", "bg", "bold", "reverse")

    def __init__(self, char=" ", fg=None, bg=None, bold=False, reverse=False):
        self.char, self.fg, self.bg, self.bold, self.reverse = char, fg, bg, bold, reverse

    def __eq__(self, other):
        return (self.char, self.fg, self.bg, self.bold, self.reverse) == (
            other.char, other.fg, other.bg, other.bold, other.reverse)

    def __repr__(self):
        return "Cell(%r, fg=%r, bg=%r, bold=%r, reverse=%r)" % (
            self.char, self.fg, self.bg, self.bold, self.reverse)


def _colour_digit(ansi):
    """One hex digit of the DOS colour for an ANSI colour; '-' for the terminal default
    and '?' for a colour outside the sixteen."""
    if ansi is None:
        return "-"
    if 0 <= ansi < 16:
        return "%x" % ANSI_TO_DOS[ansi]
    return "?"


def _apply_sgr(params, state):
    """Applies one SGR parameter list to state = [fg, bg, bold, reverse]."""
    codes = [int(p) if p.isdigit() else 0 for p in params.split(";")] if params else [0]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state[:] = [None, None, False, False]
        elif c == 1:
            state[2] = True
        elif c == 22:
            state[2] = False
        elif c == 7:
            state[3] = True
        elif c == 27:
            state[3] = False
        elif 30 <= c <= 37:
            state[0] = c - 30
        elif 90 <= c <= 97:
            state[0] = c - 90 + 8
        elif c == 39:
            state[0] = None
        elif 40 <= c <= 47:
            state[1] = c - 40
        elif 100 <= c <= 107:
            state[1] = c - 100 + 8
        elif c == 49:
            state[1] = None
        elif c in (38, 48) and i + 1 < len(codes):
            slot = 0 if c == 38 else 1
            if codes[i + 1] == 5 and i + 2 < len(codes):
                state[slot] = codes[i + 2]
                i += 2
            elif codes[i + 1] == 2 and i + 4 < len(codes):
                state[slot] = ("rgb", codes[i + 2], codes[i + 3], codes[i + 4])
                i += 4
        i += 1


def parse_capture(text, columns=COLUMNS, rows=ROWS):
    """Turns `capture-pane -p -e -N` output into rows of Cells. The SGR state carries on
    from one line to the next, as tmux writes it; short lines are padded with default
    blanks."""
    state = [None, None, False, False]
    grid = []
    for line in text.split("\n")[:rows]:
        cells = []
        i = 0
        while i < len(line):
            ch = line[i]
            if ch == "\x1b":
                if i + 1 < len(line) and line[i + 1] == "[":
                    j = i + 2
                    while j < len(line) and not ("\x40" <= line[j] <= "\x7e"):
                        j += 1
                    if j < len(line) and line[j] == "m":
                        _apply_sgr(line[i + 2:j], state)
                    i = j + 1
                elif i + 1 < len(line) and line[i + 1] == "]":
                    end = line.find("\x1b\\", i)
                    i = len(line) if end < 0 else end + 2
                else:
                    i += 2
                continue
            if unicodedata.combining(ch) and cells:
                cells[-1].char += ch
            else:
                cells.append(Cell(ch, *state))
                if unicodedata.east_asian_width(ch) in ("W", "F"):
                    cells.append(Cell("", *state))
            i += 1
        cells = cells[:columns]
        cells += [Cell() for _ in range(columns - len(cells))]
        grid.append(cells)
    while len(grid) < rows:
        grid.append([Cell() for _ in range(columns)])
    return grid


class Screen:
    """One capture of the pane. Rows and columns are 1-based, as the launcher counts."""

    def __init__(self, grid, cursor):
        self.grid = grid
        self.cursor = cursor  # (column, row), 1-based

    def row(self, n):
        return "".join(c.char for c in self.grid[n - 1])

    @property
    def rows(self):
        return [self.row(n) for n in range(1, len(self.grid) + 1)]

    def text(self, column, row, length):
        return "".join(c.char for c in self.grid[row - 1][column - 1:column - 1 + length])

    def cell(self, column, row):
        return self.grid[row - 1][column - 1]

    def fg_row(self, n):
        """Foreground of every cell of row n as DOS colour hex digits. A bold cell of a
        dark colour counts as its bright colour, as a DOS screen shows it."""
        out = []
        for c in self.grid[n - 1]:
            fg = c.fg
            if c.bold and isinstance(fg, int) and fg < 8:
                fg += 8
            out.append(_colour_digit(fg))
        return "".join(out)

    def bg_row(self, n):
        return "".join(_colour_digit(c.bg) for c in self.grid[n - 1])

    def contains(self, text):
        return any(text in r for r in self.rows)

    def dump(self):
        lines = ["    " + "".join(str(i % 10) for i in range(1, COLUMNS + 1))]
        for n in range(1, len(self.grid) + 1):
            lines.append("%2d |%s|" % (n, self.row(n)))
        lines.append("cursor at column %d, row %d" % self.cursor)
        return "\n".join(lines)

    def __eq__(self, other):
        return isinstance(other, Screen) and self.grid == other.grid and self.cursor == other.cursor


def stty_flags(text):
    """The set of boolean modes in `stty -a` output ("icanon", "-echo", ...)."""
    flags = set()
    for line in text.splitlines():
        if "=" in line:  # speed and size, control characters
            continue
        flags.update(t for t in line.split() if t.lstrip("-").isalnum())
    return flags


class Session:
    """The launcher in a fresh tmux pane. Use as a context manager; `close` always runs.

    binary: path of bhrstart. workdir: the game directory it starts in.
    comspec: None leaves COMSPEC unset; a string sets it. env: further variables.
    """

    def __init__(self, binary, workdir, comspec=None, env=None, columns=COLUMNS, rows=ROWS,
                 args=(), games=None):
        """games: None leaves the machine's games folder as it is; "" hides it; a folder
        stands in for it (needs a mount namespace, so the superuser)."""
        self.binary = os.path.abspath(binary)
        self.args = list(args)
        self.games = games
        self.workdir = os.path.abspath(workdir)
        self.columns, self.rows = columns, rows
        self.plumbing = tempfile.mkdtemp(prefix="bhr-e2e-")
        self.socket = "bhr-e2e-%d-%s" % (os.getpid(), os.path.basename(self.plumbing))
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.environ.get("HOME", "/"),
            "LANG": "C.UTF-8",
            "LC_ALL": "C.UTF-8",
            "SHELL": "/bin/sh",
            # The server's socket lives in the plumbing directory and goes with it.
            "TMUX_TMPDIR": self.plumbing,
        }
        if comspec is not None:
            self.env["COMSPEC"] = comspec
        self.env.update(env or {})
        self.started = False

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def tmux(self, *args, check=True):
        result = subprocess.run(
            ["tmux", "-L", self.socket, "-f", "/dev/null", *args],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            text=True, encoding="utf-8", errors="replace", timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError("tmux %s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def start(self):
        program = [self.binary]
        if self.games is not None:
            program = ["unshare", "-m", "sh", "-c", HIDE_GAMES, self.binary]
            self.env["BHR_GAMES"] = self.games
        command = "exec sh -c %s %s %s %s" % (
            shlex.quote(WRAPPER), shlex.quote(program[0]), shlex.quote(self.plumbing),
            " ".join(shlex.quote(a) for a in program[1:] + self.args))
        size = "%dx%d" % (self.columns, self.rows)
        self.tmux(
            "start-server", ";",
            "set-option", "-g", "default-terminal", "tmux-256color", ";",
            "set-option", "-g", "default-size", size, ";",
            "set-option", "-g", "status", "off", ";",
            "set-option", "-g", "escape-time", "0", ";",
            "set-option", "-wg", "remain-on-exit", "on", ";",
            "new-session", "-d", "-s", "bhr", "-x", str(self.columns), "-y", str(self.rows),
            "-c", self.workdir, command)
        self.started = True

    def close(self):
        if self.started:
            self.tmux("kill-server", check=False)
            self.started = False
        shutil.rmtree(self.plumbing, ignore_errors=True)

    # Keys. Names are tmux key names ("Right", "Escape", "Space", "C-c", "F10", "a").
    def send(self, *keys):
        for key in keys:
            if key.endswith(";"):  # tmux would take a trailing ";" for a command separator
                self.send_literal(key)
            else:
                self.tmux("send-keys", "-t", "bhr", key)

    def send_literal(self, text):
        """Sends the text's characters as typed (UTF-8), no key names."""
        self.send_hex(text.encode("utf-8"))

    def send_hex(self, data):
        """Sends raw bytes, e.g. b"\\x1bOC" (SS3 Right) exactly as given."""
        self.tmux("send-keys", "-t", "bhr", "-H", *["%02x" % b for b in data])

    def press(self, *keys, timeout=10, change_wait=1.0):
        """Sends each key and lets the screen settle after it (a lone Escape must not run
        into the next key). A slow machine may not have reacted by the first capture, so
        the screen is given up to `change_wait` seconds to change first; a key that changes
        nothing just costs that wait. Returns the last settled screen."""
        screen = None
        for key in keys:
            before = self.capture()
            if isinstance(key, bytes):
                self.send_hex(key)
            else:
                self.send(key)
            deadline = time.monotonic() + change_wait
            while self.capture() == before and time.monotonic() < deadline:
                time.sleep(0.02)
            screen = self.settle(timeout)
        return screen

    # Reading the screen.
    def capture(self):
        text = self.tmux("capture-pane", "-p", "-e", "-N", "-t", "bhr")
        x, y = self.tmux("display-message", "-p", "-t", "bhr",
                         "#{cursor_x},#{cursor_y}").strip().split(",")
        return Screen(parse_capture(text, self.columns, self.rows), (int(x) + 1, int(y) + 1))

    def settle(self, timeout=10, interval=0.15):
        """Waits until two captures `interval` apart are equal; returns that screen."""
        deadline = time.monotonic() + timeout
        previous = self.capture()
        while True:
            time.sleep(interval)
            current = self.capture()
            if current == previous:
                return current
            if time.monotonic() > deadline:
                raise AssertionError("screen did not settle in %ss:\n%s" % (timeout, current.dump()))
            previous = current

    def wait_for(self, condition, timeout=10):
        """Waits until the settled screen contains the text, or meets the predicate."""
        test = condition if callable(condition) else (lambda s: s.contains(condition))
        deadline = time.monotonic() + timeout
        while True:
            screen = self.settle(timeout)
            if test(screen):
                return screen
            if time.monotonic() > deadline:
                raise AssertionError("screen never showed %r:\n%s" % (condition, screen.dump()))
            time.sleep(0.05)

    # The end of the launcher.
    def exit_code(self):
        """The exit code once the launcher has ended, else None."""
        try:
            with open(os.path.join(self.plumbing, "rc")) as f:
                return int(f.read().strip())
        except FileNotFoundError:
            return None

    def wait_exit(self, timeout=10):
        deadline = time.monotonic() + timeout
        while (rc := self.exit_code()) is None:
            if time.monotonic() > deadline:
                raise AssertionError("launcher still running after %ss:\n%s"
                                     % (timeout, self.capture().dump()))
            time.sleep(0.05)
        return rc

    def launcher_pid(self):
        """Process id of the running launcher (the wrapper's child), or None."""
        wrapper = int(self.tmux("display-message", "-p", "-t", "bhr", "#{pane_pid}").strip())
        for pid, name, fields in process_stats():
            if int(fields[1]) == wrapper and "sleep" not in name:
                return pid
        return None

    def stty(self, when="after"):
        """Boolean modes of the pane's terminal before the launcher started or after it
        ended ("before" / "after")."""
        with open(os.path.join(self.plumbing, "stty-%s.txt" % when)) as f:
            return stty_flags(f.read())


# The README's test command sets BHR_REQUIRE_ALL=1: there a part that cannot run (a tool
# missing that the project's scripts install) fails instead of being skipped, so a run that
# passes has really run everything.
REQUIRE_ALL = os.environ.get("BHR_REQUIRE_ALL") == "1"


def can_replace_games_folder():
    """Whether this machine lets a test give the launcher a games folder of its own."""
    if not os.path.isdir(GAMES_FOLDER) or shutil.which("unshare") is None:
        return False
    return subprocess.run(["unshare", "-m", "sh", "-c", HIDE_GAMES, "true"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


SKIP_CODE = 77  # CTest reports the case file as skipped


def skip_file_or_fail(reason):
    """Ends a case file that cannot run here for `reason`: skipped, or failed when every part
    must run."""
    if REQUIRE_ALL:
        print("failed: " + reason + " (BHR_REQUIRE_ALL=1: every part of the suite must run)")
        sys.exit(1)
    print("skipped: " + reason)
    sys.exit(SKIP_CODE)


def skip_or_fail(case, reason):
    """Skips `case` for `reason`, or fails it when every part must run."""
    if REQUIRE_ALL:
        case.fail(reason + " (BHR_REQUIRE_ALL=1: every part of the suite must run)")
    case.skipTest(reason)


class LauncherCase(unittest.TestCase):
    """Base of the e2e cases: a fresh game directory per test, the binary from argv."""

    binary = None

    def setUp(self):
        if shutil.which("tmux") is None:
            skip_or_fail(self, "tmux is not installed")
        self.new_game_dir()

    def new_game_dir(self):
        """Starts over in a fresh, empty game directory (also for each subTest)."""
        self.dir = tempfile.mkdtemp(prefix="bhr-game-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        return self.dir

    def launch(self, comspec=None, env=None, args=(), games=None):
        if games is not None and not can_replace_games_folder():
            skip_or_fail(self, "replacing %s needs a mount namespace (run as the superuser)"
                         % GAMES_FOLDER)
        session = Session(self.binary, self.dir, comspec=comspec, env=env, args=args, games=games)
        self.addCleanup(session.close)
        session.start()
        return session

    def launch_main(self, comspec=None, env=None, args=(), games=None):
        """Starts the launcher and waits for its main screen (title row and windows)."""
        session = self.launch(comspec, env, args, games)
        screen = session.wait_for(
            lambda s: "BRASSHOLLOWRUN STARTUP" in s.row(1) and "*MAP*" in "".join(s.rows))
        return session, screen

    def path(self, name):
        """The entry of the game directory named `name` ignoring case, as on DOS (the name
        itself when there is none)."""
        for entry in os.listdir(self.dir):
            if entry.lower() == name.lower():
                return os.path.join(self.dir, entry)
        return os.path.join(self.dir, name)

    def exists(self, name):
        return os.path.isfile(self.path(name))

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def assertStartSettings(self, name, changes=None):
        """The file holds exactly the start values, with `changes` {field name: value}
        applied."""
        data = self.read(name).decode("latin-1")
        self.assertTrue(data.endswith("\r\n"), "%s does not end with CR LF" % name)
        lines = data[:-2].split("\r\n")
        self.assertEqual(len(lines), len(SETTINGS_FIELDS), "%s has %d lines" % (name, len(lines)))
        self.assertEqual(lines, settings_lines(changes))

    def assertTerminalRestored(self, session):
        before, after = session.stty("before"), session.stty("after")
        for mode in ("icanon", "echo"):
            self.assertIn(mode, after, "terminal left without %s" % mode)
        self.assertEqual(sorted(before ^ after), [], "terminal modes changed by the launcher")


def main():
    """Entry of every case file: `python3 test_x.py PATH/bhrstart [unittest options]`."""
    if len(sys.argv) < 2:
        sys.exit("usage: %s PATH/bhrstart [unittest options]" % sys.argv[0])
    LauncherCase.binary = os.path.abspath(sys.argv.pop(1))
    if not os.access(LauncherCase.binary, os.X_OK):
        sys.exit("not an executable: %s" % LauncherCase.binary)
    unittest.main(verbosity=2)
