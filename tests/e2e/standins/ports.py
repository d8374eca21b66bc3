"""Stand-ins for the source ports: small scripts named like a port that record each start,
one line with their name and arguments, in the record file of a `Record`."""

import os

STAND_IN = """#!/bin/sh
# Stand-in for %s: records that it ran and its arguments.
printf '%%s\\n' "%s $*" >> "$BHR_RECORD"
"""


def stand_in(path, name):
    """A stand-in that records itself as `name`, at `path`."""
    with open(path, "w") as f:
        f.write(STAND_IN % (name, name))
    os.chmod(path, 0o755)


def starts(record):
    """Every start recorded so far: "NAME ARGUMENTS..."."""
    try:
        with open(record.path) as f:
            return [line.rstrip() for line in f.read().splitlines()]
    except FileNotFoundError:
        return []


def forget_starts(record):
    open(record.path, "w").close()


def closed(text):
    """A screen predicate: the main screen is back and `text` has gone."""
    return lambda s: "*EXTRA BHR STUFF*" in "".join(s.rows) and not s.contains(text)
