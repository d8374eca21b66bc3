"""BEFORE and AFTER as launcher binaries: a path to a built bhrstart is taken as it is; a git
revision is checked out in a scratch worktree under build-compare/ and only its launcher
target is built there. Both are kept, so the next comparison of the same revision reuses
them."""

import os
import subprocess
import sys


def git(root, *args):
    return subprocess.run(["git", "-C", root, *args], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)


def commit_of(root, revision):
    result = git(root, "rev-parse", "--verify", "--quiet", revision + "^{commit}")
    return result.stdout.strip() if result.returncode == 0 else None


def run_logged(command, log, cwd=None):
    """Runs the command with its output appended to the log; on failure the log's end is
    shown and the tool stops."""
    with open(log, "a") as out:
        out.write("$ %s\n" % " ".join(command))
        out.flush()
        result = subprocess.run(command, cwd=cwd, stdout=out, stderr=subprocess.STDOUT)
    if result.returncode != 0:
        with open(log) as f:
            tail = f.read().splitlines()[-30:]
        sys.exit("compare-builds: %s failed (exit code %d); the end of %s:\n%s"
                 % (" ".join(command[:3]), result.returncode, log, "\n".join(tail)))


_built = {}


def build_revision(root, revision, commit):
    """The launcher built from `commit` in build-compare/COMMIT; its path."""
    if commit not in _built:
        _built[commit] = _build(root, revision, commit)
    return _built[commit]


def _build(root, revision, commit):
    home = os.path.join(root, "build-compare", commit[:12])
    source, build = os.path.join(home, "src"), os.path.join(home, "build")
    log = os.path.join(home, "build.log")
    os.makedirs(home, exist_ok=True)
    if not os.path.isdir(source):
        # --force: a checkout of this place that was deleted by hand is still registered.
        run_logged(["git", "-C", root, "worktree", "add", "--force", "--detach", source, commit],
                   log)
    elif git(source, "rev-parse", "HEAD").stdout.strip() != commit:
        sys.exit("compare-builds: %s is not a checkout of %s; remove it (git worktree remove "
                 "--force %s) and run again" % (source, commit, source))
    print("compare-builds: building %s (%s) in %s" % (revision, commit[:12], build), flush=True)
    if not os.path.isfile(os.path.join(build, "build.ninja")):
        run_logged(["cmake", "-S", source, "-B", build, "-G", "Ninja", "-DBHR_TESTS=OFF"], log)
    run_logged(["nice", "cmake", "--build", build, "--target", "bhrstart", "-j4"], log)
    return os.path.join(build, "bhrstart")


def resolve(root, argument):
    """(path of the launcher, how to name it) for a path or a git revision."""
    if os.path.isfile(argument):
        if not os.access(argument, os.X_OK):
            sys.exit("compare-builds: %s is not executable" % argument)
        return os.path.abspath(argument), argument
    # A name that git would take for an option is none of its revisions.
    commit = None if argument.startswith("-") else commit_of(root, argument)
    if commit is None:
        sys.exit("compare-builds: %s is neither a launcher binary nor a git revision of %s"
                 % (argument, root))
    return build_revision(root, argument, commit), "%s (%s)" % (argument, commit[:12])
