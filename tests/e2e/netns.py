"""Network namespaces of a test's own, for the cases where launchers start real ports' network
games: nothing on the machine's own network sees them, and nothing they start outlives the
test.

The test file runs again inside a network namespace it makes for itself
(`run_inside_network_namespace`), whose only device is the loopback one; its tmux servers, the
launchers and every engine they start are in it. A guard process there ends everything in the
namespace when the test process goes, even when it is killed. `Lan` adds a second namespace,
another machine of a local network, joined to the first by a veth pair: a broadcast, which
never crosses the loopback device, goes from one to the other. It has a guard of its own.

Python standard library only; util-linux `unshare` and `nsenter`, iproute2 `ip`.
"""

import fcntl
import os
import shutil
import socket
import struct
import subprocess
import sys

import tmux_harness

# The machine's own namespace, as the process CTest starts saw it; set for the run inside.
INSIDE = "BHR_TEST_OUTER_NETWORK"


def _unshare():
    # Not as root: a user namespace of its own gives the right to make the network one.
    return ["unshare", "--net"] + ([] if os.geteuid() == 0 else ["--map-root-user"])


def run_inside_network_namespace(script):
    """Runs the test file `script` again in a network namespace of its own and ends with its
    exit code; returns at once when this is that run."""
    if INSIDE in os.environ:
        return
    if shutil.which("unshare") is None or subprocess.run(
            _unshare() + ["true"], stderr=subprocess.DEVNULL).returncode != 0:
        tmux_harness.skip_file_or_fail("no network namespace can be made here (unshare --net)")
    env = dict(os.environ, **{INSIDE: os.readlink("/proc/self/ns/net")})
    sys.exit(subprocess.run(_unshare() + [sys.executable, "-B", os.path.abspath(script)]
                            + sys.argv[1:], env=env).returncode)


def bring_loopback_up():
    """Switches the namespace's loopback device on and checks that it is the only device."""
    SIOCGIFFLAGS, SIOCSIFFLAGS, IFF_UP = 0x8913, 0x8914, 0x1
    if os.readlink("/proc/self/ns/net") == os.environ[INSIDE]:
        sys.exit("still in the machine's own network namespace")
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        request = struct.pack("16sh22x", b"lo", 0)
        flags = struct.unpack("16sh", fcntl.ioctl(s, SIOCGIFFLAGS, request)[:18])[1]
        fcntl.ioctl(s, SIOCSIFFLAGS, struct.pack("16sh22x", b"lo", flags | IFF_UP))
    with open("/proc/self/net/dev") as f:
        devices = [line.split(":")[0].strip() for line in f.readlines()[2:]]
    if devices != ["lo"]:
        sys.exit("network devices besides the loopback one: %s" % devices)


# Waits until the test process has gone (its end of the pipe on stdin closes), then kills
# every other process of this network namespace: tmux servers, launchers, engines. Never in
# the machine's own namespace (the one the test started in, or init's).
_GUARD = r"""
import os, signal, sys

def namespace(pid):
    try:
        return os.readlink("/proc/%s/ns/net" % pid)
    except OSError:  # gone, or another's
        return None

own = namespace("self")
if own in (os.environ["OUTER"], namespace(1)):
    sys.exit("the guard is not in a network namespace of the test's own")
sys.stdin.buffer.read()
for entry in os.listdir("/proc"):
    if entry.isdigit() and int(entry) != os.getpid() and namespace(entry) == own:
        try:
            os.kill(int(entry), signal.SIGKILL)
        except OSError:
            pass
""".replace("OUTER", INSIDE)


def run_on_loopback(script):
    """Entry of a case file that runs in a namespace of its own with only a loopback device:
    runs `script` again inside one, guarded so that nothing it starts outlives it, and its
    cases there."""
    run_inside_network_namespace(script)
    bring_loopback_up()
    start_guard()  # its pipe stays open until this process ends
    tmux_harness.main()


def end_holder(holder):
    """Ends a namespace's holder (a Popen whose stdin keeps it): its stdin closed, killed when it
    has not gone within five seconds, its pipes closed."""
    if holder.poll() is None:
        holder.stdin.close()
        try:
            holder.wait(5)
        except subprocess.TimeoutExpired:
            holder.kill()
            holder.wait()
    for stream in (holder.stdout, holder.stderr):
        if stream is not None:
            stream.close()


def start_guard(enter=()):
    """The guard of this namespace, or of the one `enter` (an nsenter prefix) leads into,
    started through a process that ends at once, so that it is nobody's child that a killer of
    the test's process tree would take along. Returns the pipe's writing end, which stays with
    this process alone."""
    reading, writing = os.pipe()
    subprocess.run(list(enter) + [
        sys.executable, "-c",
        "import subprocess, sys; subprocess.Popen([sys.executable, '-c', sys.argv[1]],"
        " stdin=0, start_new_session=True)", _GUARD], stdin=reading, check=True)
    os.close(reading)
    return writing


# Holds a new network namespace: brings its loopback device up, says so, and keeps the
# namespace until its stdin closes.
_HOLDER = r"""
import subprocess, sys
subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
print("ready", flush=True)
sys.stdin.read()
"""


class Lan:
    """This namespace and a second one, joined by a veth pair: the local network 10.9.0.0/24,
    with this side at HOST_ADDRESS and the other at PEER_ADDRESS. Each side has its default
    route on the pair, so that a port's broadcast goes out there. `enter` is the nsenter
    prefix that runs a program on the other side."""

    HOST_ADDRESS = "10.9.0.1"
    PEER_ADDRESS = "10.9.0.2"

    def __init__(self):
        if shutil.which("ip") is None:
            raise RuntimeError("ip (iproute2) is not installed")
        self.holder = subprocess.Popen(["unshare", "--net", sys.executable, "-c", _HOLDER],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        try:
            if self.holder.stdout.readline().strip() != "ready":
                raise RuntimeError("the second network namespace did not come up")
            self.enter = ["nsenter", "--target", str(self.holder.pid), "--net", "--"]
            self.guard = start_guard(self.enter)
            pid = str(self.holder.pid)
            self._ip("link", "add", "bhrlan0", "type", "veth", "peer", "name", "bhrlan1",
                     "netns", pid)
            for side, device, address in ((), "bhrlan0", self.HOST_ADDRESS), \
                    (self.enter, "bhrlan1", self.PEER_ADDRESS):
                self._ip("addr", "add", address + "/24", "dev", device, enter=side)
                self._ip("link", "set", device, "up", enter=side)
                self._ip("route", "add", "default", "dev", device, enter=side)
        except BaseException:
            self.close()
            raise

    @staticmethod
    def _ip(*args, enter=()):
        subprocess.run(list(enter) + ["ip"] + list(args), check=True)

    def close(self):
        """Ends the second namespace and everything in it (its guard does that), and takes the
        pair away."""
        if getattr(self, "guard", None) is not None:
            os.close(self.guard)
            self.guard = None
        end_holder(self.holder)
        subprocess.run(["ip", "link", "del", "bhrlan0"], stderr=subprocess.DEVNULL)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
