"""One run: one script with one engine, both launchers side by side in lockstep. After every
step the two screens (text, colours, cursor) are compared; at the end the settings files,
the batch file, every other file of the game directory, the exit codes and every program
start. The first difference ends the run."""

import difflib
import os
import shutil
import tempfile
import traceback

import scripts
from scripts import ANY_KEY, step_name
from side import WAITING_PROGRAM, Side, game_files, read_calls

# A run that has not ended after this many steps has lost its way.
MAX_STEPS = 400
# The files a player keeps, named first when they differ.
KEPT_FILES = ("bhrstart.cfg", "Bhrstart.bak", "bhr.bat")


class Outcome:
    """A run's result: whether all was the same, the line saying so or naming the first
    difference, lines that show it, and whether every step's end was seen in /proc."""

    def __init__(self, same, summary, details=()):
        self.same, self.summary, self.details = same, summary, list(details)
        self.exact = True


def _row_texts(screen, n):
    return "|%s|" % screen.row(n)


def screen_difference(a, b):
    """Where two shots differ, as (summary, detail lines); None when they are the same."""
    if a == b:
        return None
    sa, sb = a.screen, b.screen
    rows = [n for n in range(1, len(sa.grid) + 1) if sa.row(n) != sb.row(n)]
    if rows:
        # The rows as a diff: a box one row taller shows as the row it gained.
        details = []
        matcher = difflib.SequenceMatcher(None, sa.rows, sb.rows, autojunk=False)
        for op, i1, i2, j1, j2 in matcher.get_opcodes():
            if op == "equal":
                continue
            details += ["row %2d before %s" % (i + 1, _row_texts(sa, i + 1)) for i in range(i1, i2)]
            details += ["row %2d after  %s" % (j + 1, _row_texts(sb, j + 1)) for j in range(j1, j2)]
        if len(details) > 12:
            details = details[:12] + ["(%d more rows)" % (len(details) - 12)]
        return "screen row %d differs" % rows[0], details
    for n in range(1, len(sa.grid) + 1):
        if sa.grid[n - 1] != sb.grid[n - 1]:
            column = next(c for c in range(len(sa.grid[n - 1]))
                          if sa.grid[n - 1][c] != sb.grid[n - 1][c]) + 1
            return ("colours of row %d differ from column %d" % (n, column), [
                "row %2d text         %s" % (n, _row_texts(sa, n)),
                "before foreground    |%s|" % sa.fg_row(n),
                "after  foreground    |%s|" % sb.fg_row(n),
                "before background    |%s|" % sa.bg_row(n),
                "after  background    |%s|" % sb.bg_row(n),
                "before %r" % sa.grid[n - 1][column - 1],
                "after  %r" % sb.grid[n - 1][column - 1]])
    if (sa.cursor, a.shown) != (sb.cursor, b.shown):
        def where(shot):
            return "column %d, row %d, %s" % (shot.screen.cursor + (
                "shown" if shot.shown else "hidden",))
        return "cursor differs: before at %s; after at %s" % (where(a), where(b)), []
    return None


def _lines(data):
    return data.split(b"\n")


def file_difference(name, a, b):
    if a is None or b is None:
        return "%s only %s" % (name, "after" if a is None else "before"), []
    la, lb = _lines(a), _lines(b)
    n = next((i for i in range(min(len(la), len(lb))) if la[i] != lb[i]), min(len(la), len(lb)))
    return ("%s differs at line %d" % (name, n + 1), [
        "before %r" % (la[n] if n < len(la) else "(file ends)"),
        "after  %r" % (lb[n] if n < len(lb) else "(file ends)")])


def end_difference(sides):
    """What differs once both launchers have ended: exit code, kept files, other files, the
    programs started with their arguments."""
    codes = [s.exited() for s in sides]
    if codes[0] != codes[1]:
        return "exit codes differ: before %s, after %s" % tuple(codes), []
    files = [game_files(s.game) for s in sides]
    names = [n for n in KEPT_FILES if n in files[0] or n in files[1]]
    names += sorted((set(files[0]) | set(files[1])) - set(KEPT_FILES))
    for name in names:
        a, b = files[0].get(name), files[1].get(name)
        if a != b:
            return file_difference(name, a, b)
    calls = [read_calls(s.log) for s in sides]
    for i in range(max(len(calls[0]), len(calls[1]))):
        a = calls[0][i] if i < len(calls[0]) else None
        b = calls[1][i] if i < len(calls[1]) else None
        if a != b:
            def show(call):
                return "(none)" if call is None else "%s %r" % call
            return ("program start %d differs" % (i + 1),
                    ["before %s" % show(a), "after  %s" % show(b)])
    return None


def run_script(script_name, binaries, engine_path, scratch, demo, originals, hide_games, timeout,
               keep):
    """Runs the script `script_name` names (see scripts.make) on both binaries; an Outcome."""
    folder = tempfile.mkdtemp(prefix="run-", dir=scratch)
    sides = []
    try:
        for label, binary in zip(("before", "after"), binaries):
            os.makedirs(os.path.join(folder, label))
            sides.append(Side(binary, os.path.join(folder, label), demo, originals, engine_path,
                              hide_games))
        outcome = play(sides, scripts.make(script_name, hide_games), timeout)
    except Exception as error:  # a run that breaks is no proof of sameness
        outcome = Outcome(False, "error: %s: %s" % (type(error).__name__, error),
                          traceback.format_exc().rstrip().splitlines())
    finally:
        for side in sides:
            side.close()
        if not keep:
            shutil.rmtree(folder, ignore_errors=True)
    outcome.exact = all(side.exact for side in sides)
    return outcome


def play(sides, script, timeout):
    """Plays the script on both sides in step; the Outcome."""
    steps = []

    def differs(summary, details):
        trail = " ".join(step_name(s) for s in steps[-15:])
        where = "step %d (%s): " % (len(steps), step_name(steps[-1])) if steps else "start: "
        if steps:
            details = details + ["keys up to here: %s%s" % ("... " if len(steps) > 15 else "",
                                                           trail)]
        return Outcome(False, where + summary, details)

    for side in sides:
        side.start()
    shots = [side.first_screen(timeout) for side in sides]
    script = script()
    next(script)
    while True:
        if any(shot is None for shot in shots):
            which = " and ".join(l for l, s in zip(("before", "after"), shots) if s is None)
            return differs("the screen of %s did not settle in %d s" % (which, timeout), [])
        found = screen_difference(*shots)
        if found:
            return differs(*found)
        ended = [side.exited() is not None for side in sides]
        if ended[0] != ended[1]:
            return differs("%s has ended, %s has not" % (
                ("before", "after") if ended[0] else ("after", "before")), [])
        if ended[0]:
            break
        try:
            if shots[0].contains(WAITING_PROGRAM):
                step = ANY_KEY  # a demo program waits for any key
            else:
                step = script.send(shots[0])
        except StopIteration:
            break
        if len(steps) >= MAX_STEPS:
            return differs("no end after %d steps" % MAX_STEPS, [])
        steps.append(step)
        pending = [side.send(step) for side in sides]
        shots = [side.settle(*p, timeout) for side, p in zip(sides, pending)]
    if sides[0].exited() is None:
        return differs("the launcher did not end at the end of the script", [])
    found = end_difference(sides)
    if found:
        summary, details = found
        return Outcome(False, "at the end (%d steps): %s" % (len(steps), summary), details)
    return Outcome(True, "same (%d steps)" % len(steps))
