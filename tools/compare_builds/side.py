"""One side of a comparison: one launcher binary in a tmux pane of 80x25, in a fresh copy of
the demo game directory, with the recording stand-ins, driven one step at a time.

A step is over when the launcher and every program it started wait for the next key (seen
in /proc: blocked reading, polling without a time limit, or waiting for a child), the key has
been read, and two captures of the pane agree. So both sides are captured at the same
point whatever the machine's load, and a lone Esc (which the launcher waits a moment on)
never runs into the next key."""

import os
import platform
import re
import select
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import tmux_harness  # noqa: E402  (the project's own tmux driver)

# The ports the launcher knows by their file names; "dos" is the demo's own game.
PORTS = ("chocolate-doom", "crispy-doom", "dsda-doom", "woof")
ENGINES = ("dos",) + PORTS

# Where every stand-in appends what it was started with.
LOG_VARIABLE = "BHR_COMPARE_LOG"

# What every stand-in does first: one record of its start (its name, the argument count, each
# argument, all NUL-ended, so any argument survives) in the file the environment names.
RECORD = r"""#!/bin/sh
{
  printf '%s\0%s\0' "${0##*/}" "$#"
  for a in "$@"; do printf '%s\0' "$a"; done
} >> "$BHR_COMPARE_LOG"
"""
# A port stand-in then ends at once, as a game that ends well.
PORT_STAND_IN = RECORD + "exit 0\n"


def demo_wrapper(original):
    """A demo program in the game directory: the record, then the demo's own stand-in runs as
    the demo ships it (it shows what it got and waits for a key)."""
    return RECORD + 'exec %s "$@"\n' % quote(original)


# The demo stand-ins whose starts are recorded.
DEMO_PROGRAMS = ("doom", "ipxsetup", "sersetup", "deusf", "DEHACKED")

# The demo stand-ins' last line while they wait for a key.
WAITING_PROGRAM = "Press any key to return to the launcher."


def quote(path):
    return "'" + path.replace("'", "'\\''") + "'"


def engine_free_path():
    """The folders of PATH without a game or a port in them, so the launcher finds no real
    engine there."""
    folders = os.environ.get("PATH", "/usr/bin:/bin").split(":")
    return ":".join(f for f in folders if f and not any(
        os.path.exists(os.path.join(f, name)) for name in ("doom",) + PORTS))


def can_hide_games():
    """Whether the system's games folder can be hidden from the launchers (a mount namespace
    of their own, so the superuser): then no key of theirs can reach a real engine."""
    return tmux_harness.can_replace_games_folder()


def make_stand_ins(scratch, demo):
    """The port stand-ins in scratch/bin and the demo's own programs in scratch/demo-programs.
    One folder for every run, so that the engine's path the launcher shows is the same on
    both sides."""
    bin_dir = os.path.join(scratch, "bin")
    originals = os.path.join(scratch, "demo-programs")
    os.makedirs(bin_dir)
    os.makedirs(originals)
    for port in PORTS:
        tmux_harness.write_program(bin_dir, port, PORT_STAND_IN)
    for name in DEMO_PROGRAMS:
        shutil.copy2(os.path.join(demo, name), os.path.join(originals, name))
    return bin_dir, originals


def make_game_dir(path, demo, originals):
    """A fresh copy of the demo game directory whose programs record their starts."""
    shutil.copytree(demo, path, symlinks=True)
    for name in DEMO_PROGRAMS:
        os.remove(os.path.join(path, name))
        tmux_harness.write_program(path, name, demo_wrapper(os.path.join(originals, name)))


def read_calls(log):
    """Every recorded start as (program, [arguments])."""
    try:
        with open(log, "rb") as f:
            fields = f.read().split(b"\0")
    except FileNotFoundError:
        return []
    calls, i = [], 0
    while i + 1 < len(fields):
        name, count = fields[i].decode("utf-8", "replace"), int(fields[i + 1])
        args = [a.decode("utf-8", "replace") for a in fields[i + 2:i + 2 + count]]
        calls.append((name, args))
        i += 2 + count
    return calls


def game_files(path):
    """{name: bytes} of every file in the game directory (its subfolders too)."""
    files = {}
    for folder, _, names in os.walk(path):
        for name in names:
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, path)
            if os.path.islink(full):
                files[rel] = b"-> " + os.readlink(full).encode()
            else:
                with open(full, "rb") as f:
                    files[rel] = f.read()
    return files


# The system calls a program waits for the next key in, by machine: reads, polls and selects
# (their time limit at the given argument, "int" a number of milliseconds where a negative
# one waits for ever, "ptr" a pointer where none waits for ever); then the waits for a child.
_SYSCALLS = {
    "x86_64": {0: None, 7: ("int", 3), 23: ("ptr", 5), 232: ("int", 4), 270: ("ptr", 5),
               271: ("ptr", 3), 281: ("int", 4)},
    "aarch64": {63: None, 22: ("int", 4), 72: ("ptr", 5), 73: ("ptr", 3)},
}.get(platform.machine())
_WAIT_CHILD = {61, 247} if platform.machine() == "x86_64" else {260, 95}


def _waiting(pid):
    """How the process waits: "key" asleep in a call that only input ends, "child" waiting for
    a child to end, None when it is busy or gone (or /proc does not say)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except (OSError, IndexError):
        return None
    if state != "S" or not fields or not fields[0].isdigit():
        return None
    number = int(fields[0])
    if number in _WAIT_CHILD:
        return "child"
    if number not in _SYSCALLS:
        return None
    limit = _SYSCALLS[number]
    if limit is None:
        return "key"
    kind, index = limit
    value = int(fields[index], 16)
    # No time limit: no pointer to one, or a negative number of milliseconds.
    endless = value == 0 if kind == "ptr" else value >= 0x80000000
    return "key" if endless else None


def _read_bytes(pid):
    try:
        with open("/proc/%d/io" % pid) as f:
            for line in f:
                if line.startswith("rchar:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def _parent(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return int(f.read().rsplit(")", 1)[1].split()[1])
    except (OSError, IndexError, ValueError):
        return None


# The escape sequences of a capture with colours.
_ESCAPES = re.compile(r"\x1b(\[[0-9;:?]*[@-~]|\][^\x1b]*\x1b\\|.)")


class Shot:
    """One capture: tmux's text with colours, the cursor's place (1-based) and whether it
    shows. Parsed into the harness's screen of cells only when asked."""

    def __init__(self, capture, cursor, shown):
        self.capture, self.cursor, self.shown = capture, cursor, shown
        self._screen = None
        self._plain = None

    @property
    def screen(self):
        if self._screen is None:
            self._screen = tmux_harness.Screen(tmux_harness.parse_capture(self.capture),
                                               self.cursor)
        return self._screen

    def __eq__(self, other):
        return (isinstance(other, Shot) and (self.cursor, self.shown) == (other.cursor, other.shown)
                and (self.capture == other.capture or self.screen == other.screen))

    def contains(self, text):
        if self._plain is None:
            self._plain = _ESCAPES.sub("", self.capture)
        return text in self._plain


class Control:
    """A tmux control-mode client of the pane's server: commands go in as lines and their
    output comes back between %begin and %end, with no program started per command."""

    def __init__(self, session, timeout=30):
        self.timeout = timeout
        self.process = subprocess.Popen(
            ["tmux", "-L", session.socket, "-f", "/dev/null", "-C", "attach-session", "-t", "bhr",
             "-f", "no-output"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            env=session.env)
        self.pending = b""
        # Commands count from the attach on, once the client is in the session; the answer to
        # the attach itself may come before or after that notice.
        while not self._line().startswith("%session-changed"):
            pass
        mark = "compare-builds-%d" % id(self)
        self._write("display-message -p %s" % mark)
        while self._block() != [mark]:
            pass

    def _line(self):
        deadline = time.monotonic() + self.timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise RuntimeError("tmux did not answer in %d s" % self.timeout)
            data = os.read(self.process.stdout.fileno(), 65536)
            if not data:
                raise RuntimeError("the tmux server went away")
            self.pending += data
        line, self.pending = self.pending.split(b"\n", 1)
        return line.decode("utf-8", "replace")

    def _block(self):
        lines, inside = [], False
        while True:
            line = self._line()
            if line.startswith("%begin"):
                lines, inside = [], True
            elif inside and line.startswith(("%end", "%error")):
                if line.startswith("%error"):
                    raise RuntimeError("tmux: %s" % " ".join(lines))
                return lines
            elif inside:
                lines.append(line)

    def _write(self, line):
        self.process.stdin.write(line.encode("utf-8") + b"\n")
        self.process.stdin.flush()

    def command(self, line):
        self._write(line)
        return self._block()

    def close(self):
        try:
            self.process.stdin.close()
        except OSError:
            pass
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


# Key names that go to tmux as they are; any other step is sent as its bytes.
_KEY_NAME = re.compile(r"^[A-Za-z0-9]+$")


class Side:
    """One launcher in its own tmux server, game directory and record of starts."""

    def __init__(self, binary, folder, demo, originals, engine_path, hide_games):
        self.binary = os.path.realpath(binary)
        self.game = os.path.join(folder, "game")
        self.log = os.path.join(folder, "starts.log")
        make_game_dir(self.game, demo, originals)
        env = {LOG_VARIABLE: self.log, "SDL_VIDEODRIVER": "dummy", "PATH": engine_free_path()}
        args = ["--engine", engine_path] if engine_path else []
        self.session = tmux_harness.Session(self.binary, self.game, env=env, args=args,
                                            games="" if hide_games else None)
        self.pid = None
        self.exact = _SYSCALLS is not None
        self.control = None
        # What the launcher started and is still there, and every process id seen at the last
        # look: only the new ones are read (an id is not given again within a few ms).
        self.known = set()
        self.seen = set()

    def start(self):
        self.session.start()
        self.control = Control(self.session)

    def first_screen(self, timeout):
        """The first screen, once the launcher waits for its first key."""
        deadline = time.monotonic() + timeout
        while self.pid is None and self.session.exit_code() is None:
            self.pid = self._launcher_pid()
            if time.monotonic() > deadline:
                raise RuntimeError("the launcher did not start")
            time.sleep(0.005)
        # Where /proc keeps a process's system call to those who may trace it (Yama's
        # ptrace_scope), the screen's stillness has to do.
        try:
            with open("/proc/%d/syscall" % self.pid) as f:
                f.read()
        except (OSError, TypeError):
            self.exact = False
        return self.settle(self._fingerprint(), 0, timeout)

    def _launcher_pid(self):
        """The pane's process that runs the binary given (or what starts it, such as a
        wrapper script; the launcher is then among what that waits for): the plumbing's own
        stty and sleep aside."""
        pane = self._pane_pid()
        for pid, name, fields in tmux_harness.process_stats():
            if int(fields[1]) == pane and name not in ("stty", "sleep"):
                return pid
        return None

    def _pane_pid(self):
        return int(self.control.command("display-message -p -t bhr '#{pane_pid}'")[0])

    def close(self):
        if self.control:
            self.control.close()
        # Also when the start was cut short: the server may be up without the session knowing.
        self.session.tmux("kill-server", check=False)
        self.session.close()

    def exited(self):
        return self.session.exit_code()

    def capture(self):
        text = "\n".join(self.control.command("capture-pane -p -e -N -t bhr"))
        cursor = self.control.command(
            "display-message -p -t bhr '#{cursor_x},#{cursor_y},#{cursor_flag}'")[0]
        x, y, shown = cursor.split(",")
        return Shot(text, (int(x) + 1, int(y) + 1), shown == "1")

    def send(self, step):
        """Sends one step, a tmux key name or ("text", characters); returns what to settle on."""
        before = self._fingerprint()
        if isinstance(step, tuple) or not _KEY_NAME.match(step):
            data = (step[1] if isinstance(step, tuple) else step).encode("utf-8")
            if data:
                self.control.command("send-keys -t bhr -H " + " ".join("%02x" % b for b in data))
            return before, len(data)
        self.control.command("send-keys -t bhr " + step)
        return before, 1

    def _tree(self):
        """The launcher and, while it waits for a program, that program and what it started."""
        if self.pid is None:
            return []
        pids = [self.pid]
        if self.exact and self._waits_for_child():
            pids += self._descendants()
        else:
            # Ids come round again in a few seconds on a busy machine: the next program is
            # looked for among all.
            self.known, self.seen = set(), set()
        return pids

    def _descendants(self):
        present = {int(e) for e in os.listdir("/proc") if e.isdigit()}
        family = {self.pid} | (self.known & present)
        new = {pid: _parent(pid) for pid in present - self.seen}
        # A child may be newer than its parent: add until nothing more joins.
        while True:
            joining = [pid for pid, parent in new.items() if parent in family and pid not in family]
            if not joining:
                break
            family.update(joining)
        self.seen = present
        self.known = family - {self.pid}
        return sorted(self.known)

    def _waits_for_child(self):
        try:
            with open("/proc/%d/syscall" % self.pid) as f:
                fields = f.read().split()
        except OSError:
            return False
        return bool(fields) and fields[0].isdigit() and int(fields[0]) in _WAIT_CHILD

    def _fingerprint(self):
        return {pid: _read_bytes(pid) for pid in self._tree()}

    def _quiet(self, tree):
        """Whether every process of the tree waits for input, or for a child that is in the
        tree too (one that is not was started after the tree was looked at)."""
        parents = {_parent(pid) for pid in tree}
        for pid in tree:
            how = _waiting(pid)
            if how is None or (how == "child" and pid not in parents):
                return False
        return True

    def settle(self, before, count, timeout):
        """Waits until the step's `count` bytes have been read (or a program came or went)
        and everything waits again; returns the capture, or None when it never settled.
        `before` is the fingerprint taken before the step was sent."""
        start = time.monotonic()
        taken = count == 0
        pause = 0.001
        while True:
            now = time.monotonic()
            if self.exited() is not None:
                return self._stable(timeout)
            if not self.exact:
                # No word from /proc on this machine: the screen's stillness alone.
                time.sleep(0.3)
                return self._stable(timeout)
            fingerprint = self._fingerprint()
            if not taken:
                if set(fingerprint) != set(before):
                    taken = True
                else:
                    read = sum((fingerprint[p] or 0) - (before[p] or 0) for p in fingerprint)
                    taken = read >= count
            # A key nobody reads (none should be) is given up on after a while.
            if (taken or now - start > 2) and self._quiet(list(fingerprint)):
                # Two captures, each a round trip of its own to the tmux server, so the
                # second comes after tmux has taken in all that was written before the first.
                first = self.capture()
                if self._fingerprint() == fingerprint and self._quiet(list(fingerprint)):
                    second = self.capture()
                    if second == first:
                        return second
            if now - start > timeout:
                return None
            time.sleep(pause)
            pause = min(pause * 2, 0.01)

    def _stable(self, timeout):
        deadline = time.monotonic() + timeout
        previous = self.capture()
        while True:
            time.sleep(0.05)
            current = self.capture()
            if current == previous:
                return current
            if time.monotonic() > deadline:
                return None
            previous = current
