"""Game directories for the choices and extras cases: a settings file holding a chosen
set of choices, and the recording stand-in (`recorder` beside this file) as the command
interpreter or as an outside program, with the calls it recorded read back."""

import os
import shutil
import tempfile

from tmux_harness import LauncherCase, settings_bytes

RECORDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "recorder")

# Window numbers, in the order of window-to-window movement.
MAP, MODEM, COMPORT, PATCHES, CONNECT, PLAYERS, GAMETYPE, MISC, EXTRAS = range(1, 10)


def at(window, item):
    """The settings fields that make `item` of `window` the highlighted one."""
    return {"currentWindow": str(window), "windowItem%d" % window: str(item),
            "currentItem": str(item)}


def write_settings(directory, fields=None):
    """bhrstart.cfg for the start values in Choose mode, with `fields` {name: value}
    changed."""
    with open(os.path.join(directory, "bhrstart.cfg"), "wb") as f:
        f.write(settings_bytes(dict({"moveMode": 0}, **(fields or {}))))


# The add-on's five patch files, as a game line names them.
PATCH_FILES = ("dsp.wad", "dlv.wad", "dfl.wad", "dex.wad", "dfx.wad")


def make_files(directory, names):
    """Empty files of these names in the game directory (the files a game line loads)."""
    for name in names:
        open(os.path.join(directory, name), "wb").close()


def install(directory, name):
    """The recording stand-in as the program `name` in the game directory."""
    target = os.path.join(directory, name)
    shutil.copy(RECORDER, target)
    os.chmod(target, 0o755)
    return target


class Record:
    """The record file of one case, kept outside the game directory."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="bhr-record-")
        self.path = os.path.join(self.folder, "calls.txt")

    def remove(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def env(self):
        """Environment for the launcher: where the stand-in records."""
        return {"BHR_RECORD": self.path}

    def create(self, name):
        """From now on every call of the stand-in creates the file `name` (None: none)."""
        with open(self.path + ".create", "w") as f:
            f.write(name or "")

    def calls(self):
        """Every recorded call as (program name, [arguments]), in order."""
        try:
            with open(self.path, encoding="utf-8") as f:
                lines = f.read().split("\n")
        except FileNotFoundError:
            return []
        calls, i = [], 0
        while i < len(lines) and lines[i]:
            _, name, count = lines[i].rsplit(" ", 2)
            i += 1
            args = []
            for _ in range(int(count)):
                end = lines.index("--", i)
                args.append("\n".join(lines[i:end]))
                i = end + 1
            calls.append((name, args))
        return calls


class RecordedCase(LauncherCase):
    """A case whose launcher has the recording stand-in as its command interpreter."""

    def start(self, fields):
        """The launcher on a settings file with these choices (Choose mode unless they
        say otherwise), COMSPEC naming the recording stand-in."""
        self.record = Record()
        self.addCleanup(self.record.remove)
        write_settings(self.dir, fields)
        return self.launch_main(comspec=RECORDER, env=self.record.env())

    def wait_calls(self, session, count):
        """Waits until the stand-in has recorded `count` calls and the launcher has drawn
        its windows again; returns all calls."""
        session.wait_for(lambda s: len(self.record.calls()) >= count
                         and s.contains("*EXTRA BHR STUFF*"))
        return self.record.calls()
