"""Real DOOM engines (Debian's source ports) for end-to-end tests: start one headless, see
from its own output that it added every file and started the game, check it still runs a
moment later, and end it for sure. Also a loopback network game of two to four players, in a
network namespace of its own.

Python standard library only; from util-linux `unshare` and `nsenter` for the network
namespace and `setpriv`, so that an engine dies with a test process that is killed.

Every engine gets a scratch HOME (its configuration goes there), SDL's dummy video and audio
drivers, stdin from /dev/null and a pseudo-terminal for its output: on a pipe the ports'
stdio buffers their later start lines, which a killed engine never writes out. The engine
runs in a process group of its own, which `stop` ends with SIGTERM and, when that is not
enough, SIGKILL.

The output readers (`loaded_files`, `game_started`) also work on text from elsewhere, such
as a tmux pane's history when the launcher starts the engine.
"""

import os
import pty
import re
import selectors
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
from dataclasses import dataclass

import netns

IWAD = "/usr/share/games/doom/freedoom1.wad"
DEUTEX = "/usr/games/deutex"


@dataclass(frozen=True)
class Port:
    """What one port prints and takes. The patterns match whole output lines."""

    name: str
    path: str
    # One line per file it added; the group that matched is the name as found on disk.
    added: str
    # One line per file it was asked for and could not open (it plays on without it).
    not_opened: str
    # The last start line: from here on the game runs (or stops at once on a bad level).
    started: str
    # Joins and hosts network games (-privateserver, -connect).
    network: bool
    # Files it adds of its own accord, left out of loaded_files.
    own_files: tuple = ()


# As Debian 12's packages print them. dsda-doom prints no start line after "Playing: ..."
# unless -verbose, so there "still running a moment later" is the only proof of a game.
PORTS = {
    "chocolate-doom": Port(
        "chocolate-doom", "/usr/games/chocolate-doom",
        added=r" adding (.+?)| loading (.+?)",
        not_opened=r" couldn't open (.+?)|DEH_LoadFile: Unable to open (.+?)",
        started=r"ST_Init: Init status bar\.", network=True),
    "crispy-doom": Port(
        "crispy-doom", "/usr/games/crispy-doom",
        added=r" adding (.+?)| merging (.+?) !| loading (.+?)",
        not_opened=r" couldn't open (.+?)|DEH_LoadFile: Unable to open (.+?)",
        started=r"ST_Init: Init status bar\.", network=True),
    "dsda-doom": Port(
        "dsda-doom", "/usr/games/dsda-doom",
        added=r" adding (.+?)|Loading DEH file (.+?)",
        not_opened=r"Unable to find required file \"(.+?)\"",
        started=r"Playing: .+", network=False, own_files=("dsda-doom.wad",)),
    "woof": Port(
        "woof", "/usr/games/woof",
        added=r" adding (.+?)|Loading DEH file (?!\(WAD\))(.+?)",
        not_opened=r"Error: couldn't open (.+?)|Cannot find \.deh or \.bex file named (.+?)",
        started=r"ST_Init: Init status bar\.", network=True),
}

# How long a started engine must keep running to count as playing: a missing level ends it
# about 0.3 s after its last start line, an unmerged sprite PWAD about 1.2 s after.
SETTLE_SECONDS = 2.0


def _names(pattern, output):
    found = []
    for line in output.splitlines():
        match = re.fullmatch(pattern, line.rstrip())
        if match:
            found.append(next(g for g in match.groups() if g is not None))
    return found


def loaded_files(port, output):
    """The files the engine added (WADs, IWAD first, and DeHackEd patches), as base names in
    the order it added them, without the ones it then could not open."""
    left_out = {os.path.basename(n).lower() for n in _names(port.not_opened, output)}
    left_out.update(port.own_files)
    return [os.path.basename(n) for n in _names(port.added, output)
            if os.path.basename(n).lower() not in left_out]


def game_started(port, output):
    return any(re.fullmatch(port.started, line.rstrip()) for line in output.splitlines())


def missing_ports(*names):
    """The ports of `names` that are missing here (empty when all are installed)."""
    return [n for n in names if not os.access(PORTS[n].path, os.X_OK)]


def require_installed(case, ports=None, deutex=False):
    """Skips `case` (or fails it where every part must run) unless the ports of `ports` (all
    four by default), Freedoom's IWAD and, with `deutex`, the merge tool are installed."""
    import tmux_harness  # the launcher's harness, which says how a missing part counts
    missing = missing_ports(*(PORTS if ports is None else ports))
    missing += [] if os.path.isfile(IWAD) else ["freedoom"]
    if deutex and not os.access(DEUTEX, os.X_OK):
        missing.append("deutex")
    if missing:
        tmux_harness.skip_or_fail(case, "not installed: %s (tools/install-deps test)"
                                  % " ".join(missing))


def scratch_env(home, extra=None):
    """The environment of an engine: the caller's, a scratch HOME, SDL's dummy drivers,
    without the DOOM variables that would change where it looks for its IWAD."""
    env = {k: v for k, v in os.environ.items() if k not in ("DOOMWADDIR", "DOOMWADPATH")}
    env.update(HOME=home, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.update(extra or {})
    return env


class EngineError(AssertionError):
    """The engine did not do what the test waited for; the message holds its output."""


class Engine:
    """One running engine. `args` are its arguments after the program; `prefix` runs it
    through another program (nsenter)."""

    def __init__(self, port, args, cwd, env=None, prefix=()):
        self.port = port
        self.args = list(args)
        self.home = tempfile.mkdtemp(prefix="bhr-engine-home-")
        self._chunks = []
        self._lock = threading.Lock()
        master, slave = pty.openpty()
        # Plain line ends in the output, and no echo of anything.
        attrs = termios.tcgetattr(slave)
        attrs[1] &= ~termios.ONLCR
        attrs[3] &= ~termios.ECHO
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
        # Killed with the test process, should that die before it can end the engine.
        orphan_guard = ["setpriv", "--pdeathsig", "KILL", "--"] if shutil.which("setpriv") else []
        try:
            self.process = subprocess.Popen(
                orphan_guard + list(prefix) + [port.path] + self.args, cwd=cwd,
                env=scratch_env(self.home, env), stdin=subprocess.DEVNULL, stdout=slave,
                stderr=slave, start_new_session=True)
        except BaseException:
            os.close(master)
            shutil.rmtree(self.home, True)
            raise
        finally:
            os.close(slave)
        self._master = master
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.status = None

    def _read(self):
        while True:
            try:
                data = os.read(self._master, 65536)
            except OSError:  # EIO: every writer has closed the terminal
                break
            if not data:
                break
            with self._lock:
                self._chunks.append(data)

    @property
    def pid(self):
        return self.process.pid

    def output(self):
        with self._lock:
            data = b"".join(self._chunks)
        return data.decode("latin-1").replace("\r", "")

    def running(self):
        return self.process.poll() is None

    def loaded(self):
        return loaded_files(self.port, self.output())

    def describe(self):
        state = "running" if self.running() else "ended with %s" % self.process.returncode
        return "%s %s (%s), output:\n%s" % (self.port.name, " ".join(self.args), state,
                                             self.output())

    def wait_for(self, condition, timeout, what):
        """Waits until condition(output) holds; fails when the engine ends first or the time
        runs out."""
        deadline = time.monotonic() + timeout
        while not condition(self.output()):
            if not self.running():
                time.sleep(0.1)  # the last of its output
                if condition(self.output()):
                    return
                raise EngineError("ended before %s: %s" % (what, self.describe()))
            if time.monotonic() > deadline:
                raise EngineError("no %s within %g s: %s" % (what, timeout, self.describe()))
            time.sleep(0.05)

    def wait_started(self, files=(), timeout=20):
        """Waits until the engine has started the game and then checks that it added every
        one of `files` (names as given, compared ignoring case and folders, each once)."""
        self.wait_for(lambda out: game_started(self.port, out), timeout, "game start")
        loaded = [n.lower() for n in self.loaded()]
        missing = [f for f in files if os.path.basename(f).lower() not in loaded]
        if missing:
            raise EngineError("did not add %s: %s" % (", ".join(missing), self.describe()))

    def wait_playing(self, files=(), timeout=20, settle=SETTLE_SECONDS):
        """wait_started, then still running `settle` seconds later."""
        self.wait_started(files, timeout)
        _settle([self], settle)

    def wait_exit(self, timeout=10):
        """Waits for the engine to end by itself; its exit status (negative: the signal)."""
        try:
            self.status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise EngineError("still running after %g s: %s" % (timeout, self.describe()))
        self._finish()
        return self.status

    def stop(self, grace=3.0):
        """Ends the engine and everything in its process group: SIGTERM, then SIGKILL after
        `grace` seconds. Returns its exit status (negative: the signal that ended it)."""
        if self.process.poll() is None:
            self._signal(signal.SIGTERM)
            try:
                self.process.wait(grace)
            except subprocess.TimeoutExpired:
                pass
        # Whatever it left in its group goes too, and it itself if SIGTERM was not enough.
        self._signal(signal.SIGKILL)
        self.status = self.process.wait()
        self._finish()
        return self.status

    def _signal(self, number):
        try:
            os.killpg(self.process.pid, number)
        except ProcessLookupError:
            pass

    def _finish(self):
        self._reader.join(2)
        if self._master is not None:
            os.close(self._master)
            self._master = None
        shutil.rmtree(self.home, True)


def wait_all_playing(engines, files=(), timeout=20, settle=SETTLE_SECONDS):
    """wait_playing for engines that run side by side, with one settling time for all."""
    for engine in engines:
        engine.wait_started(files, timeout)
    _settle(engines, settle)


def _settle(engines, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for engine in engines:
            if not engine.running():
                raise EngineError("stopped after its start: %s" % engine.describe())
        time.sleep(0.05)


def start(port_name, args, cwd, env=None):
    """Starts the port named `port_name` (a key of PORTS) with `args` in `cwd`."""
    return Engine(PORTS[port_name], args, cwd, env)


# Made inside the new network namespace: brings its loopback up, picks a free UDP port,
# says both, then holds the namespace until its stdin closes.
_NAMESPACE_HOLDER = r"""
import fcntl, socket, struct, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 0x1
flags = struct.unpack("16sh", fcntl.ioctl(s, SIOCGIFFLAGS, struct.pack("16sh22x", b"lo", 0))[:18])[1]
fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sh22x", b"lo", flags | IFF_UP))
s.bind(("127.0.0.1", 0))
port = s.getsockname()[1]
s.close()
print("ready", port, flush=True)
sys.stdin.read()
"""


class NetworkUnavailable(Exception):
    """No network namespace can be made here (no unshare/nsenter, or not allowed)."""


class LoopbackNetwork:
    """A network namespace of its own with only a loopback device: engines started in it
    reach each other on 127.0.0.1 and nothing else, and nothing outside sees them."""

    def __init__(self):
        for tool in ("unshare", "nsenter"):
            if shutil.which(tool) is None:
                raise NetworkUnavailable("%s is not installed (util-linux)" % tool)
        self.as_root = os.geteuid() == 0
        # Not as root: a user namespace of its own gives the right to make the network one.
        user = [] if self.as_root else ["--map-root-user"]
        self.holder = subprocess.Popen(
            ["unshare", "--net"] + user + [sys.executable, "-c", _NAMESPACE_HOLDER],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        ready = selectors.DefaultSelector()
        ready.register(self.holder.stdout, selectors.EVENT_READ)
        line = self.holder.stdout.readline().split() if ready.select(10) else []
        ready.close()
        if len(line) != 2 or line[0] != "ready":
            self.holder.kill()
            error = self.holder.communicate()[1]
            raise NetworkUnavailable("no network namespace: %s" % (error.strip() or line))
        self.udp_port = int(line[1])
        self.engines = []

    def prefix(self):
        enter = ["nsenter", "--target", str(self.holder.pid), "--net"]
        if not self.as_root:
            enter += ["--user", "--preserve-credentials"]
        return enter + ["--"]

    def start(self, port_name, args, cwd, env=None):
        engine = Engine(PORTS[port_name], args, cwd, env, prefix=self.prefix())
        self.engines.append(engine)
        return engine

    def close(self):
        for engine in self.engines:
            engine.stop()
        netns.end_holder(self.holder)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def network_game(network, port_name, players, cwd, args=(), joiner_args=(), timeout=30,
                 settle=SETTLE_SECONDS):
    """Starts a game of `players` (2 to 4) on `network`: a host (`-privateserver -nodes N
    -port P`, P the network's free UDP port) and players-1 joiners (`-connect
    127.0.0.1:P`), all in `cwd`, each with its own HOME. Waits (at most `timeout` seconds in
    all) until every one reports its place, "player K of N", and has started the game, and
    checks that all still run `settle` seconds later. Returns the engines, host first, then
    the joiners by their places; the network ends them when it closes."""
    if not PORTS[port_name].network:
        raise ValueError("%s plays no network games" % port_name)
    deadline = time.monotonic() + timeout
    host = network.start(port_name, list(args) + [
        "-privateserver", "-nodes", str(players), "-port", str(network.udp_port)], cwd)
    # The host's own client joins its server first; the others join after it.
    host.wait_for(lambda out: "D_InitNetGame: Connected to local server" in out,
                  deadline - time.monotonic(), "the host's own connection")
    engines = [host]
    for _ in range(players - 1):
        engines.append(network.start(port_name, list(joiner_args) + [
            "-connect", "127.0.0.1:%d" % network.udp_port], cwd))
    # The host is player 1; joiners get the other places in the order their requests come.
    places = {}
    place_line = re.compile(r"^player (\d) of %d \(%d nodes\)$" % (players, players), re.M)
    for engine in engines:
        engine.wait_for(lambda out, engine=engine: place_line.search(out) and
                        game_started(engine.port, out[place_line.search(out).end():]),
                        max(deadline - time.monotonic(), 0.1),
                        "'player K of %d' and game start" % players)
        places[int(place_line.search(engine.output()).group(1))] = engine
    if sorted(places) != list(range(1, players + 1)) or places[1] is not host:
        raise EngineError("places %s, host %s: %s" % (
            sorted(places), host.describe(), "\n".join(e.describe() for e in engines[1:])))
    _settle(engines, settle)
    return [places[number] for number in sorted(places)]


def game_directory(path, demo_dir, iwad=IWAD):
    """Fills `path` as a game directory: the demo's files and the IWAD as doom.wad (lower
    case: dsda-doom and deutex find no other spelling)."""
    for name in os.listdir(demo_dir):
        source = os.path.join(demo_dir, name)
        if os.path.isfile(source) and not name.startswith("."):
            shutil.copy(source, os.path.join(path, name))
    os.symlink(iwad, os.path.join(path, "doom.wad"))


def deutex(cwd, *args, timeout=60):
    """Runs deutex in `cwd` (which must hold doom.wad); returns the finished process with
    its output (stdout: the "i" lines, stderr: warnings "w" and errors "E")."""
    return subprocess.run([DEUTEX] + list(args), cwd=cwd, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=timeout)


def wad_directory(path):
    """The lumps of a WAD file as (name, size), in directory order."""
    with open(path, "rb") as f:
        data = f.read()
    count, offset = struct.unpack("<ii", data[4:12])
    entries = []
    for i in range(count):
        _, size, name = struct.unpack("<ii8s", data[offset + 16 * i:offset + 16 * i + 16])
        entries.append((name.rstrip(b"\0").decode("ascii"), size))
    return entries
