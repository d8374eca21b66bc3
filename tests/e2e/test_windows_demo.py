"""The demo game directory of the Windows zip (build-windows/bhrstart-windows.zip): its
stand-ins are one Windows program under each name, not the Linux demo's shell scripts; each
name does what its Linux script does; and the zip's bhrstart.exe, started under Wine in a
real terminal in the zip's demo with Wine's own cmd.exe as COMSPEC, goes through the Linux
demo's case: Build Graphics, Build Floor Tiles, Build Executable, F10.

Skipped, with the reason, when Wine or the cross build is missing (tools/build-windows
makes it)."""

import os
import shlex
import shutil
import subprocess
import tempfile
import unittest
import zipfile

import test_demo
import tmux_harness

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WINDOWS_BUILD = os.environ.get("BHR_WINDOWS_BUILD", os.path.join(ROOT, "build-windows"))
ZIP = os.path.join(WINDOWS_BUILD, "bhrstart-windows.zip")
ZIP_DEMO = "bhrstart/demo/"
WINE_RUN = os.path.join(ROOT, "tools", "wine-run")
DEMO = os.path.join(ROOT, "demo")
# Endings Windows starts a program by.
PROGRAM_ENDINGS = (".exe", ".com", ".bat", ".cmd")


def missing():
    """Why the case cannot run here, or None."""
    if shutil.which("wine") is None:
        return "wine is not installed (tools/install-deps installs wine64)"
    if not os.path.isfile(ZIP):
        return "no cross build: %s is missing (run tools/build-windows)" % ZIP
    return None


def is_script(path):
    with open(path, "rb") as f:
        return f.read(2) == b"#!"


# The Linux demo's stand-ins: its shell scripts, by name.
STAND_INS = sorted(name for name in os.listdir(DEMO) if is_script(os.path.join(DEMO, name)))


def stem(name):
    return os.path.splitext(name)[0].lower()


def zip_demo():
    """{name: bytes} of the files in the zip's demo."""
    with zipfile.ZipFile(ZIP) as archive:
        return {info.filename[len(ZIP_DEMO):]: archive.read(info)
                for info in archive.infolist()
                if info.filename.startswith(ZIP_DEMO) and not info.is_dir()}


def unpack(folder):
    """The zip unpacked into folder; the folder of its program (bhrstart/)."""
    with zipfile.ZipFile(ZIP) as archive:
        archive.extractall(folder)
    return os.path.join(folder, "bhrstart")


def folder_files(folder, leave_out=()):
    """{name: bytes} of the files in folder."""
    files = {}
    for name in os.listdir(folder):
        if name not in leave_out:
            with open(os.path.join(folder, name), "rb") as f:
                files[name] = f.read()
    return files


class ZipDemo(unittest.TestCase):
    def test_the_stand_ins_are_programs_and_nothing_else_is_lost(self):
        files = zip_demo()
        self.assertEqual([n for n, data in files.items() if data.startswith(b"#!")], [])
        # Unpacked on Windows, two names that differ only in case would be one file.
        self.assertEqual(len({n.lower() for n in files}), len(files), sorted(files))
        for name in STAND_INS:
            with self.subTest(stand_in=name):
                found = [n for n in files if stem(n) == name.lower()]
                self.assertEqual(len(found), 1, found)
                self.assertTrue(found[0].lower().endswith(PROGRAM_ENDINGS), found)
                self.assertTrue(files[found[0]].startswith(b"MZ"), found)
        # Every other file of the demo is there byte for byte (bhr.txt keeps its CR LF).
        kept = {n for n in os.listdir(DEMO) if not n.startswith(".")
                and stem(n) not in {s.lower() for s in STAND_INS}}
        self.assertEqual({n for n in files if stem(n) not in {s.lower() for s in STAND_INS}},
                         kept)
        for name in kept:
            with open(os.path.join(DEMO, name), "rb") as f:
                self.assertEqual(files[name], f.read(), name)


class StandInPrograms(unittest.TestCase):
    """Each stand-in of the zip, run under Wine with no console to wait on, against its
    Linux script run the same way: the same output and the same files left behind."""

    def setUp(self):
        scratch = tempfile.mkdtemp(prefix="bhr-standins-")
        self.addCleanup(shutil.rmtree, scratch, True)
        self.programs = unpack(os.path.join(scratch, "zip")) + "/demo"
        self.scratch = scratch

    def program_of(self, script):
        for name in os.listdir(self.programs):
            if stem(name) == script.lower():
                return os.path.join(self.programs, name)
        self.fail("no stand-in program for %s in the zip" % script)

    def run_in(self, folder, files, command):
        os.makedirs(folder)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        result = subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        return result.returncode, result.stdout.replace(b"\r\n", b"\n").decode("latin-1")

    def test_each_name_does_what_its_script_does(self):
        # (the name the program is started by, its script, the arguments, files beforehand)
        cases = [
            ("doom.exe", "doom", ["-file", "dsp.wad", "MISSING.WAD"], {"DSP.WAD": b""}),
            ("DOOM.EXE", "doom", ["-warp", "2", "8", "-file"], {}),
            ("DeuSF.Exe", "deusf", ["-sprite", "-add", "BHRSPRT0.WAD", "DSP.WAD"], {}),
            ("deusf.exe", "deusf", ["-flat", "-add", "bhrflat0.wad", "dfl.wad"],
             {"dfl.wad": b"an older product, written over"}),
            ("deusf.exe", "deusf", ["-sprite"], {}),
            ("DEHACKED.EXE", "DEHACKED", ["-load", "bhr1666.deh"], {"DOOM.EXE": b"MZ game"}),
            ("dehacked.exe", "DEHACKED", ["-load", "bhr19.deh"], {}),
            ("ipxsetup.exe", "ipxsetup", ["-nodes", "3", "-file", "x.wad"], {}),
            ("SerSetup.exe", "sersetup", ["-dial", "192.168.1.20"], {}),
        ]
        self.assertEqual(sorted({c[1] for c in cases}), STAND_INS)
        for number, (called, script, arguments, files) in enumerate(cases):
            with self.subTest(called=called, arguments=arguments):
                case = os.path.join(self.scratch, str(number))
                program = os.path.join(case, "bin", called)
                os.makedirs(os.path.dirname(program))
                shutil.copyfile(self.program_of(script), program)
                linux = self.run_in(os.path.join(case, "linux"), files,
                                    ["sh", os.path.join(DEMO, script), *arguments])
                windows = self.run_in(os.path.join(case, "windows"), files,
                                      [WINE_RUN, program, *arguments])
                self.assertEqual(windows, linux)
                self.assertEqual(folder_files(os.path.join(case, "windows")),
                                 folder_files(os.path.join(case, "linux")))

    def test_a_name_it_does_not_know(self):
        program = os.path.join(self.scratch, "standin.exe")
        shutil.copyfile(self.program_of(STAND_INS[0]), program)
        code, output = self.run_in(os.path.join(self.scratch, "run"), {}, [WINE_RUN, program])
        self.assertEqual(code, 2)
        self.assertIn('"standin" is none of the programs it stands in for', output)
        for name in STAND_INS:
            self.assertIn(" " + name, output)


class WindowsDemo(tmux_harness.LauncherCase):
    """The Linux demo's installation steps and launch, with the zip's bhrstart.exe under
    Wine in the zip's demo, copied into the game directory as a user does."""

    to_extras = test_demo.Demo.to_extras
    stand_in_ran = test_demo.Demo.stand_in_ran
    test_install_steps_and_launch = test_demo.Demo.test_install_steps_and_launch

    def setUp(self):
        super().setUp()
        scratch = tempfile.mkdtemp(prefix="bhr-zip-")
        self.addCleanup(shutil.rmtree, scratch, True)
        unpacked = unpack(scratch)
        shutil.copytree(os.path.join(unpacked, "demo"), self.dir, dirs_exist_ok=True)
        exe = os.path.join(self.dir, "bhrstart.exe")
        shutil.copyfile(os.path.join(unpacked, "bhrstart.exe"), exe)
        self.binary = os.path.join(scratch, "bhrstart-under-wine")
        with open(self.binary, "w") as f:
            f.write("#!/bin/sh\nexec %s %s\n" % (shlex.quote(WINE_RUN), shlex.quote(exe)))
        os.chmod(self.binary, 0o755)

if __name__ == "__main__":
    reason = missing()
    if reason:
        tmux_harness.skip_file_or_fail(reason)
    tmux_harness.main()
