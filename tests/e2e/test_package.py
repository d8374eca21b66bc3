"""Installation: the Debian package, built from the build directory with `cpack -G DEB` (its
fields, its contents listed, the binary of an extracted copy answering --version), and
`cmake --install` into a prefix."""

import gzip
import os
import shutil
import subprocess
import tempfile
import unittest

import tmux_harness
from tmux_harness import LauncherCase

EXPECTED_FILES = [
    "./usr/games/bhrstart",
    "./usr/share/man/man6/bhrstart.6.gz",
    "./usr/share/doc/bhrstart/README.md",
    "./usr/share/doc/bhrstart/demo/bhr.txt",
    "./usr/share/doc/bhrstart/demo/doom",
    "./usr/share/doc/bhrstart/demo/DEX.WAD",
]


def command(*args, cwd=None):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=120)


class Package(unittest.TestCase):
    def setUp(self):
        for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps", "file"):
            if shutil.which(tool) is None:
                tmux_harness.skip_or_fail(self, "%s is not installed" % tool)
        self.build = os.path.dirname(LauncherCase.binary)
        self.out = tempfile.mkdtemp(prefix="bhr-package-")
        self.addCleanup(shutil.rmtree, self.out, True)

    def test_package_builds_lists_and_runs(self):
        # Into a folder of its own, so the build directory gets nothing new but the list of
        # installed files that every installation writes.
        before = set(os.listdir(self.build))
        made = command("cpack", "--config", os.path.join(self.build, "CPackConfig.cmake"),
                       "-G", "DEB", "-B", self.out, cwd=self.build)
        self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
        self.assertLessEqual(set(os.listdir(self.build)) - before, {"install_manifest.txt"})
        debs = [n for n in os.listdir(self.out) if n.endswith(".deb")]
        self.assertEqual(len(debs), 1, os.listdir(self.out))
        deb = os.path.join(self.out, debs[0])

        fields = {}
        for name in ("Package", "Section", "Depends", "Version", "Architecture"):
            fields[name] = command("dpkg-deb", "-f", deb, name).stdout.strip()
        self.assertEqual(fields["Package"], "bhrstart")
        self.assertEqual(fields["Section"], "games")
        self.assertRegex(fields["Version"], r"^\d+\.\d+")
        # Read off the binary: the C and C++ runtimes and terminfo.
        for library in ("libc6", "libstdc++6", "libtinfo6"):
            self.assertIn(library, fields["Depends"])

        listing = command("dpkg-deb", "-c", deb)
        self.assertEqual(listing.returncode, 0, listing.stderr)
        print(listing.stdout)  # the contents, for the test log
        entries = {}
        for line in listing.stdout.splitlines():
            mode, path = line.split()[0], line.split()[-1]
            entries[path] = mode
        for path in EXPECTED_FILES:
            self.assertIn(path, entries)
        self.assertTrue(entries["./usr/games/bhrstart"].startswith("-rwxr-xr-x"))
        self.assertTrue(entries["./usr/share/doc/bhrstart/demo/doom"].startswith("-rwx"))
        # Nothing outside /usr, nothing of the build or the tests.
        self.assertEqual([p for p in entries if not p.startswith("./usr/")], [])
        self.assertEqual([p for p in entries if "test" in p or "CMake" in p], [])

        root = os.path.join(self.out, "root")
        extracted = command("dpkg-deb", "-x", deb, root)
        self.assertEqual(extracted.returncode, 0, extracted.stderr)
        version = command(os.path.join(root, "usr/games/bhrstart"), "--version")
        self.assertEqual(version.returncode, 0, version.stderr)
        self.assertEqual(version.stdout, "bhrstart %s\n" % fields["Version"])
        with gzip.open(os.path.join(root, "usr/share/man/man6/bhrstart.6.gz"), "rt") as page:
            self.assertTrue(page.readline().startswith(".TH BHRSTART 6 "))

    def test_cmake_install_follows_the_install_directories(self):
        prefix = os.path.join(self.out, "prefix")
        done = command("cmake", "--install", self.build, "--prefix", prefix)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        for path in ("games/bhrstart", "share/man/man6/bhrstart.6.gz",
                     "share/doc/bhrstart/README.md", "share/doc/bhrstart/demo/bhr.txt"):
            self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path)
        version = command(os.path.join(prefix, "games/bhrstart"), "--version")
        self.assertEqual(version.returncode, 0, version.stderr)


if __name__ == "__main__":
    tmux_harness.main()
