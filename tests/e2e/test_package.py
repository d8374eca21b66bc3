"""Installation: the Debian package, made as the README says (`cpack -G DEB` in a Release
build) from a copy of the source tree checked out under umask 002: its fields, its contents
and their permissions, its copyright file's licence (the tree's LICENSE), lintian's verdict,
the hardening of its binary, the binary of an extracted copy answering --version; a build of
another type refused; and `cmake --install` of the build under test into a prefix."""

import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest

import tmux_harness
from tmux_harness import LauncherCase

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), os.pardir, os.pardir))
DOC = "./usr/share/doc/bhrstart/"
EXPECTED_FILES = [
    "./usr/games/bhrstart",
    "./usr/share/man/man6/bhrstart.6.gz",
    DOC + "README.md",
    DOC + "copyright",
    DOC + "changelog.Debian.gz",
    DOC + "examples/demo/bhr.txt",
    DOC + "examples/demo/DEX.WAD",
    DOC + "examples/demo/doom",
]


def demo_files():
    """{name: runnable} of the demo game directory as checked in (its stand-ins for the game
    and its tools are the runnable ones)."""
    folder = os.path.join(ROOT, "demo")
    return {n: os.access(os.path.join(folder, n), os.X_OK)
            for n in os.listdir(folder) if n != ".gitattributes"}


TOOLS = ("cmake", "cpack", "dpkg-deb", "dpkg-shlibdeps", "file", "lintian", "readelf")


def copyright_fields(paragraph):
    """{field: lines} of one paragraph of a machine-readable copyright file: the value on the
    field's line first, then its continuation lines, a lone "." an empty line."""
    fields, name = {}, None
    for line in paragraph.splitlines():
        if line.startswith((" ", "\t")) and name:
            rest = line.strip()
            fields[name].append("" if rest == "." else rest)
        else:
            name, _, value = line.partition(":")
            fields[name] = [value.strip()]
    return fields


def command(*args, cwd=None, timeout=300):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=timeout)


def copy_source_group_writable(target):
    """The source tree without its build folders, every file and folder group-writable, as
    a checkout under umask 002 (or `git archive`) leaves it."""
    def leave_out(folder, names):
        if os.path.samefile(folder, ROOT):
            return [n for n in names if n.startswith(("build", ".git", ".cache"))
                    or n == "compile_commands.json"]
        return [n for n in names if n == "__pycache__"]
    shutil.copytree(ROOT, target, ignore=leave_out, symlinks=True)
    for folder, _, files in os.walk(target):
        for name in [folder] + [os.path.join(folder, f) for f in files]:
            if not os.path.islink(name):
                os.chmod(name, os.stat(name).st_mode | 0o020)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix="bhr-package-")
        cls.problem = next(("%s is not installed" % t for t in TOOLS if not shutil.which(t)), None)
        if cls.problem:
            return
        cls.source = os.path.join(cls.out, "source")
        cls.release = os.path.join(cls.out, "release")
        old_umask = os.umask(0o002)
        try:
            copy_source_group_writable(cls.source)
            steps = [
                ("cmake", "-S", cls.source, "-B", cls.release, "-G", "Ninja",
                 "-DCMAKE_BUILD_TYPE=Release", "-DBHR_TESTS=OFF", "-DBHR_WERROR=ON"),
                ("cmake", "--build", cls.release),
                ("cpack", "-G", "DEB", "-B", os.path.join(cls.out, "deb")),
            ]
            for step in steps:
                done = command(*step, cwd=cls.release if step[0] == "cpack" else None)
                if done.returncode != 0:
                    cls.problem = "%s failed:\n%s%s" % (" ".join(step), done.stdout, done.stderr)
                    return
        finally:
            os.umask(old_umask)
        debs = [n for n in os.listdir(os.path.join(cls.out, "deb")) if n.endswith(".deb")]
        cls.deb = os.path.join(cls.out, "deb", debs[0]) if len(debs) == 1 else None
        if cls.deb is None:
            cls.problem = "not one package made: %s" % debs

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, True)

    def setUp(self):
        if self.problem and self.problem.endswith("not installed"):
            tmux_harness.skip_or_fail(self, self.problem)
        self.assertIsNone(self.problem)

    def field(self, name):
        return command("dpkg-deb", "-f", self.deb, name).stdout.strip()

    def test_package_fields_contents_and_binary(self):
        self.assertEqual(self.field("Package"), "bhrstart")
        self.assertEqual(self.field("Section"), "games")
        # The upstream version and a Debian revision, as the file name has them.
        version = self.field("Version")
        self.assertRegex(version, r"^\d+\.\d+(\.\d+)?-\d+$")
        self.assertEqual(os.path.basename(self.deb), "bhrstart_%s_%s.deb"
                         % (version, self.field("Architecture")))
        self.assertRegex(self.field("Maintainer"), r"^[^<>]+ <[^@<>\s]+@[^@<>\s]+\.[a-z]+>$")
        # Read off the binary: the C and C++ runtimes and terminfo.
        for library in ("libc6", "libstdc++6", "libtinfo6"):
            self.assertIn(library, self.field("Depends"))

        listing = command("dpkg-deb", "-c", self.deb)
        self.assertEqual(listing.returncode, 0, listing.stderr)
        print(listing.stdout)  # the contents, for the test log
        entries = {}
        for line in listing.stdout.splitlines():
            entries[line.split()[-1]] = line.split()[0]
        for path in EXPECTED_FILES:
            self.assertIn(path, entries)
        # Standard permissions whatever the checkout's umask: only the binary and the demo's
        # stand-ins are runnable, nothing is group-writable.
        demo = demo_files()
        self.assertTrue(demo["doom"])
        packaged = {p[len(DOC + "examples/demo/"):] for p in entries
                    if p.startswith(DOC + "examples/demo/")} - {""}
        self.assertEqual(packaged, set(demo))
        runnable = {"./usr/games/bhrstart"} | {DOC + "examples/demo/" + n
                                               for n, x in demo.items() if x}
        for path, mode in entries.items():
            if mode.startswith("d"):
                self.assertEqual(mode, "drwxr-xr-x", path)
            else:
                self.assertEqual(mode, "-rwxr-xr-x" if path in runnable else "-rw-r--r--", path)
        # Nothing outside /usr, nothing of the build or the tests.
        self.assertEqual([p for p in entries if not p.startswith("./usr/")], [])
        self.assertEqual([p for p in entries if "test" in p or "CMake" in p], [])

        root = os.path.join(self.out, "root")
        extracted = command("dpkg-deb", "-x", self.deb, root)
        self.assertEqual(extracted.returncode, 0, extracted.stderr)
        answer = command(os.path.join(root, "usr/games/bhrstart"), "--version")
        self.assertEqual(answer.returncode, 0, answer.stderr)
        self.assertEqual(answer.stdout, "bhrstart %s\n" % version.rsplit("-", 1)[0])
        with gzip.open(os.path.join(root, "usr/share/man/man6/bhrstart.6.gz"), "rt") as page:
            self.assertTrue(page.readline().startswith(".TH BHRSTART 6 "))
        with gzip.open(os.path.join(root, DOC, "changelog.Debian.gz"), "rt") as changelog:
            self.assertTrue(changelog.readline().startswith("bhrstart (%s) " % version))
        with open(os.path.join(root, DOC, "copyright")) as copyright_file:
            text = copyright_file.read()
        self.assertTrue(text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.check_copyright_is_the_licence(text)

    def check_copyright_is_the_licence(self, text):
        """The project's files under the Expat (MIT) licence, its text word for word the one
        of the tree's LICENSE."""
        paragraphs = [copyright_fields(p) for p in text.split("\n\n") if p.strip()]
        files = [p for p in paragraphs if p.get("Files", [None])[0] == "*"]
        self.assertEqual(len(files), 1, text)
        self.assertEqual(files[0]["Copyright"], ["2026 the bhrstart developers"])
        self.assertEqual(files[0]["License"], ["Expat"])
        licences = [p["License"] for p in paragraphs if "License" in p and "Files" not in p]
        self.assertEqual([l[0] for l in licences], ["Expat"])
        with open(os.path.join(ROOT, "LICENSE")) as licence_file:
            licence = licence_file.read()
        self.assertTrue(licence.startswith(
            "MIT License\n\nCopyright (c) 2026 the bhrstart developers\n\n"), licence)
        terms = licence.split("\n\n", 2)[2].rstrip("\n").split("\n")
        self.assertEqual(licences[0][1:], terms)

    def test_lintian_reports_no_error_or_warning(self):
        # The default profile; the notes (I:) are shown for the log, not judged.
        checked = command("lintian", "--display-info", self.deb)
        print(checked.stdout)
        tags = [line for line in checked.stdout.splitlines() if re.match(r"[EW]: ", line)]
        self.assertEqual(tags, [])
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_binary_is_hardened(self):
        binary = os.path.join(self.release, "bhrstart")
        header = command("readelf", "-hW", binary).stdout
        self.assertRegex(header, r"Type:\s+DYN \(Position-Independent Executable")
        program = command("readelf", "-lW", binary).stdout
        self.assertIn("GNU_RELRO", program)
        dynamic = command("readelf", "-dW", binary).stdout
        self.assertRegex(dynamic, r"FLAGS_1\)\s+Flags:.*\bNOW\b")
        symbols = command("readelf", "--dyn-syms", "-W", binary).stdout
        self.assertIn("__stack_chk_fail", symbols)
        self.assertRegex(symbols, r"__\w+_chk@")  # checked string and memory functions

    def test_build_of_another_type_is_refused(self):
        other = os.path.join(self.out, "other")
        configured = command("cmake", "-S", ROOT, "-B", other, "-G", "Ninja",
                             "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DBHR_TESTS=OFF")
        self.assertEqual(configured.returncode, 0, configured.stdout + configured.stderr)
        made = command("cpack", "-G", "DEB", "-B", os.path.join(other, "deb"), cwd=other)
        self.assertNotEqual(made.returncode, 0)
        self.assertIn("the package is made from a Release build", " ".join(made.stderr.split()))
        self.assertFalse(os.path.exists(os.path.join(other, "deb")))


class Install(unittest.TestCase):
    def test_cmake_install_follows_the_install_directories(self):
        build = os.path.dirname(LauncherCase.binary)
        prefix = tempfile.mkdtemp(prefix="bhr-install-")
        self.addCleanup(shutil.rmtree, prefix, True)
        done = command("cmake", "--install", build, "--prefix", prefix)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        for path in ("games/bhrstart", "share/man/man6/bhrstart.6.gz",
                     "share/doc/bhrstart/README.md", "share/doc/bhrstart/copyright",
                     "share/doc/bhrstart/examples/demo/bhr.txt"):
            self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path)
        # The Debian changelog and lintian's overrides are the package's alone.
        for path in ("share/doc/bhrstart/changelog.Debian.gz", "share/lintian"):
            self.assertFalse(os.path.exists(os.path.join(prefix, path)), path)
        version = command(os.path.join(prefix, "games/bhrstart"), "--version")
        self.assertEqual(version.returncode, 0, version.stderr)


if __name__ == "__main__":
    tmux_harness.main()
