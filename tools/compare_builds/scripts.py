"""The key scripts: written ones that walk through what a player does, and seeded random
ones. A script is a generator of steps; after each step it is sent what the first side's
screen then shows (a side.Shot, or None once the launcher has ended), so that it can answer
what the screen asks for. Both sides get the same steps: up to that point their screens
were the same.

A step is a tmux key name ("Right", "F10", "x") or ("text", characters) typed as they are."""

import random

from side import WAITING_PROGRAM

# Window numbers and how many items each holds, in the order Left/Right steps through them.
MAP, MODEM, COMPORT, PATCHES, CONNECT, PLAYERS, GAMETYPE, MISC, EXTRAS = range(1, 10)
ITEM_COUNTS = {MAP: 11, MODEM: 3, COMPORT: 4, PATCHES: 4, CONNECT: 3, PLAYERS: 4,
               GAMETYPE: 3, MISC: 5, EXTRAS: 5}

# The items with something typed after Enter, and what: two digit keys, a typed line, a
# typed number and Enter, one digit key. The windows they are in by their titles on screen.
ENTRIES = {(MAP, 1): "map", (MODEM, 3): "dial", (MISC, 2): "number", (MISC, 3): "digit",
           (MISC, 5): "number"}
ENTRY_TITLES = {"*MAP*": MAP, "*MODEM/SERIAL*": MODEM, "*MISC OPTIONS*": MISC}

# What the screen shows in the launcher's modal screens that keep keys of their own.
VIEWER = "Use Page Up/Page Down to navigate"
PWAD_PANEL = "PWADS─"
ROLE_BOX = "Network game with"
VERSION_BOX = "1.666"
MISSING_FILES = "Enter: play anyway"
ENGINE_PANEL = "Enter: choose   Esc: back"
# A host's last word before its game starts, and the games a search of the network found.
HOST_NOTICE = "Enter: host the game"
FOUND_GAMES = "Enter: join the game"
# Notices a launch may stop at, closed by any key.
LAUNCH_NOTICES = ("has no network play", "Choose a CONNECT TYPE", "Type the number to call",
                  "Type the host's address", "No game found on this network",
                  "No network to search", "search of this network did not end",
                  "list of the games on this network could not be read")

# A key no screen of the launcher acts on; it answers a program that waits for any key.
ANY_KEY = "x"


def text(characters):
    return ("text", characters)


def step_name(step):
    return repr(step[1]) if isinstance(step, tuple) else step


def entry_kind(shot):
    """What the typed entry under the shown cursor takes ("map", "dial", "number", "digit"),
    found from the window frame around the cursor; None when it is no known entry."""
    column, row = shot.screen.cursor
    for title_row in range(1, row):
        line = shot.screen.row(title_row)
        for title, window in ENTRY_TITLES.items():
            at = line.find(title)
            if at < 0:
                continue
            left, right = line.rfind("┌", 0, at), line.find("╖", at)
            if left <= column - 1 <= right:
                kind = ENTRIES.get((window, row - title_row))
                if kind:
                    return kind
    return None


def answer_entry(rng, shot, kind):
    """The steps that fill the typed entry of this kind."""
    if kind == "map":  # two keys without echo: the episode and the map digit
        return [text(rng.choice("1231234567890x")), text(rng.choice("1234567890x"))]
    if kind == "digit":
        return [text(rng.choice("1234567890x"))]
    if kind in ("dial", "number"):
        typed = rng.choice(DIAL_TEXTS if kind == "dial" else NUMBERS)
        return ([text(typed)] if typed else []) + ["Enter"]
    return [text("1")]


NUMBERS = ("0", "1", "5", "9", "10", "50", "99", "100", "150", "250", "255", "256", "300", "400",
           "401", "99999", "-3", "abc", "")
DIAL_TEXTS = ("192.168.1.20", "10.0.0.5:2400", "host.example.org", "localhost", "[::1]:2342",
              "555-0199", "1-800-5550199", "")


def answer_shown_entry(rng, shot):
    """Steps that answer the typed entry on the screen, until it closes or the run ends;
    returns the screen after the last."""
    for step in answer_entry(rng, shot, entry_kind(shot)):
        shot = yield step
        if shot is None or not shot.shown:
            break
    return shot


def finish(shot, rng=None, last="Escape"):
    """Steps that end the run from where it is: a typed entry is filled, a waiting program
    answered, anything else left with Esc, at most a bounded number of keys."""
    rng = rng or random.Random(0)
    for _ in range(12):
        if shot is None:
            return
        if shot.shown:
            shot = yield from answer_shown_entry(rng, shot)
            continue
        shot = yield (ANY_KEY if shot.contains(WAITING_PROGRAM) else last)
        last = "Escape"


def written(steps):
    """A written script: its steps in order; ("when", TEXT, STEP) only while the screen shows
    TEXT. Whatever the script leaves open is closed at the end."""
    def run():
        shot = yield None
        for step in steps:
            if isinstance(step, tuple) and step[0] == "when":
                if shot is None or not shot.contains(step[1]):
                    continue
                step = step[2]
            if shot is None:
                return
            shot = yield step
        yield from finish(shot)
    return run


class Walk:
    """Writes a script as a player walks the windows: it keeps track of the mode, the active
    window and the item each window remembers, from a first start (Window-Move mode, the MAP
    window, every window on its first item)."""

    def __init__(self):
        self.steps = []
        self.move = True
        self.window = MAP
        self.items = {w: 1 for w in ITEM_COUNTS}
        self.saved = None

    def keys(self, *steps):
        self.steps.extend(steps)
        return self

    def when(self, screen_text, *steps):
        self.steps.extend(("when", screen_text, s) for s in steps)
        return self

    def space(self):
        self.move = not self.move
        return self.keys("Space")

    def choose(self):
        return self.space() if self.move else self

    def window_move(self):
        return self if self.move else self.space()

    def to_window(self, w):
        self.choose()
        ahead = (w - self.window) % 9
        self.keys(*(["Right"] * ahead if ahead <= 4 else ["Left"] * (9 - ahead)))
        self.window = w
        return self

    def go(self, w, item):
        self.to_window(w)
        have = self.items[w]
        self.keys(*(["Down"] * (item - have) if item > have else ["Up"] * (have - item)))
        self.items[w] = item
        return self

    def pick(self, w, item, *typed):
        """Enter on the item, then what it asks for typed: a text step each, and Enter after
        a typed line or number."""
        self.go(w, item).keys("Enter")
        for t in typed:
            if t:
                self.keys(text(t))
            if ENTRIES.get((w, item)) in ("dial", "number"):
                self.keys("Enter")
        return self

    def show_line(self):
        """F9, then a key that closes the box (and the host-or-join box first, hosting)."""
        return self.keys("F9").when(ROLE_BOX, "Enter").keys(ANY_KEY)

    def play(self, *role_keys):
        """F10; in the host-or-join box the given keys (Esc when none are given); past a
        notice of missing files with Enter; any other notice closed."""
        self.keys("F10")
        self.when(ROLE_BOX, *(role_keys or ("Escape",)))
        self.when(MISSING_FILES, "Enter")
        self.when(HOST_NOTICE, "Enter")
        self.when(FOUND_GAMES, "Enter")
        for notice in LAUNCH_NOTICES:
            self.when(notice, ANY_KEY)
        return self

    def save(self):
        self.saved = (self.move, self.window, dict(self.items))
        return self.keys("s")

    def load(self):
        self.keys("l")
        if self.saved:
            self.move, self.window, items = self.saved
            self.items = dict(items)
        return self

    def reset(self):
        self.move, self.window, self.items = True, MAP, {w: 1 for w in ITEM_COUNTS}
        return self.keys("r")

    def leave(self, key="Escape"):
        return self.keys(key).steps


def written_scripts(engine_panel):
    """The written scripts by name, in the order they run; with the engine panel (F8) only
    when `engine_panel`: it offers what the launcher finds, so only where no real engine
    can be found."""
    w = Walk
    scripts = {}
    # A typed start map, F9 and F10, then the same map chosen off again.
    scripts["typed-map"] = (
        w().pick(MAP, 1, "1", "3").show_line().play().show_line()
        .pick(MAP, 1).show_line().play().pick(MAP, 1, "3", "9").keys("D").leave())
    # Fixed levels: each brings the Levels patch, which a player can take off again.
    scripts["fixed-levels"] = (
        w().pick(MAP, 2).show_line().play().pick(MAP, 10).show_line().pick(MAP, 9).play()
        .pick(MAP, 3).pick(PATCHES, 3).show_line().play().pick(MAP, 3).show_line().leave())
    # The patches on and off; F10 stops at the missing sprite and floor files both ways.
    scripts["patches"] = (
        w().pick(PATCHES, 1).pick(PATCHES, 2).pick(PATCHES, 3).pick(PATCHES, 4).show_line()
        .keys("F10").when(MISSING_FILES, "Escape").play()
        .pick(PATCHES, 1).pick(PATCHES, 3).show_line().play().pick(PATCHES, 2).pick(PATCHES, 4)
        .show_line().play().leave())
    # PWADs picked in the PWAD menu, shown, played, picked again and dropped.
    scripts["pwads"] = (
        w().pick(MAP, 11).keys("Down", "Enter", "Down", "Down", "Enter", "Down", "Enter",
                                "Up", "Escape")
        .show_line().play().pick(PATCHES, 4).play()
        .pick(MAP, 11).keys(*["Down"] * 10, "Enter", "Up", "Up", "Enter", "Escape").show_line()
        .pick(MAP, 11).keys("Escape").show_line().play().leave())
    # Timer, skill and turbo inside every port's ranges.
    scripts["numbers-in-range"] = (
        w().pick(MISC, 1).pick(MISC, 2, "10").pick(MISC, 3, "3").pick(MISC, 4)
        .pick(MISC, 5, "150").show_line().play().pick(MAP, 5).show_line().play().leave("e"))
    # Values at and past the ends: timer 0 and 100, skill 5 and 9, turbo 300, 5 and a word.
    scripts["numbers-out-of-range"] = (
        w().pick(MISC, 2, "0").show_line().pick(MISC, 2, "100").pick(MISC, 3, "5")
        .pick(MISC, 5, "300").show_line().play()
        .pick(MISC, 5).pick(MISC, 5, "5").pick(MISC, 3).pick(MISC, 3, "9").show_line().play()
        .pick(MISC, 2).pick(MISC, 2, "1").pick(MISC, 5).pick(MISC, 5, "abc").show_line()
        .pick(MISC, 5).pick(MISC, 5, "400").pick(MISC, 2).pick(MISC, 2, "-3").show_line().play()
        .leave())
    # Hosting over the modem: wait for a call, 2, 3 and 4 players, each game type.
    scripts["host"] = (
        w().pick(CONNECT, 1).pick(MODEM, 2).pick(PLAYERS, 2).show_line().play()
        .pick(PLAYERS, 3).pick(GAMETYPE, 1).show_line().play()
        .pick(PLAYERS, 4).pick(GAMETYPE, 3).pick(COMPORT, 2).show_line().play()
        .pick(GAMETYPE, 2).pick(COMPORT, 4).pick(MAP, 6).show_line().play().leave())
    # Joining over the modem: addresses, an address with a port, a phone number, nothing.
    scripts["join"] = (
        w().pick(CONNECT, 1).pick(PLAYERS, 2).pick(MODEM, 3, "192.168.1.20").show_line().play()
        .pick(MODEM, 3, "10.0.0.5:2400").show_line().play()
        .pick(MODEM, 3, "host.example.org").pick(PLAYERS, 4).show_line().play()
        .pick(MODEM, 3, "555-0199").show_line().play()
        .pick(MODEM, 3, "").show_line().play().pick(MODEM, 1).show_line().play().leave())
    # The host-or-join box: IPX Network for 3 players, then with an address to join, then
    # Serial Cable and Already Connected.
    scripts["host-or-join"] = (
        w().pick(CONNECT, 2).pick(PLAYERS, 3).play("Enter").play("Down", "Enter").play("Escape")
        .keys("F9").when(ROLE_BOX, "Down", "Enter").keys(ANY_KEY)
        .keys("F9").when(ROLE_BOX, "Escape").keys(ANY_KEY)
        .pick(MODEM, 3, "192.168.1.20").pick(CONNECT, 2).show_line().play("Down", "Enter")
        .play("J", "Enter").pick(CONNECT, 3).pick(PLAYERS, 2).show_line().play("Enter")
        .pick(CONNECT, 1).pick(MODEM, 1).show_line().play("Down", "Enter")
        .pick(PLAYERS, 1).show_line().play().leave())
    # F9 and F10 in Window-Move mode, the letters that stand for them, the help page.
    scripts["keys-in-both-modes"] = (
        w().keys("F9", ANY_KEY, "C", ANY_KEY, "F10", "D", "F1", ANY_KEY, "F1", "Right")
        .choose().keys("F1", "Down").pick(PLAYERS, 2).keys("C", ANY_KEY, "D").leave())
    # "Build BHR.BAT" for a single-player and a network line.
    scripts["batch-file"] = (
        w().pick(MAP, 4).pick(MISC, 1).pick(MISC, 3, "4").pick(EXTRAS, 2).keys(ANY_KEY)
        .pick(CONNECT, 2).pick(PLAYERS, 4).pick(GAMETYPE, 1).pick(PATCHES, 2).pick(EXTRAS, 2)
        .keys(ANY_KEY).pick(CONNECT, 1).pick(MODEM, 3, "10.0.0.5:2400").pick(EXTRAS, 2)
        .keys(ANY_KEY).leave())
    # Save, change, load (the change goes), reset (the start values and Window-Move mode).
    scripts["save-load-reset"] = (
        w().pick(MISC, 4).pick(MAP, 7).save().pick(MISC, 1).pick(PATCHES, 2).show_line().load()
        .show_line().pick(PLAYERS, 3).reset().keys("Right", "Down").show_line().choose()
        .pick(MISC, 4).save().pick(MISC, 4).load().show_line().reset().leave("e"))
    # Window-Move mode: windows moved by the arrows and the keypad digits, each past a bound
    # (the left and top edges, its own right and lower bounds) where it stops.
    walk = w().keys("Right", "Right", "Down", text("8"), text("2"), text("6"), text("4"))
    for window, moves in ((GAMETYPE, ["Left"] * 9 + ["Up"] * 2 + [text("4")]),
                          (MODEM, ["Right"] * 3 + ["Down"] + [text("2")]),
                          (COMPORT, ["Right"] * 5 + ["Down"] * 7),
                          (PATCHES, ["Right"] * 8 + [text("6")]),
                          (EXTRAS, ["Down", "Left", "Left", "Up"])):
        walk.to_window(window).window_move().keys(*moves)
    scripts["window-move"] = walk.choose().keys("Down").show_line().save().leave()
    # The installation steps, the documentation viewer and a game with the built files.
    scripts["extras"] = (
        w().pick(EXTRAS, 3).keys(ANY_KEY).pick(EXTRAS, 4).keys(ANY_KEY)
        .pick(EXTRAS, 5).when(VERSION_BOX, "Down", "Enter").keys(ANY_KEY)
        .pick(EXTRAS, 5).when(VERSION_BOX, "Escape").keys(ANY_KEY)
        .pick(PATCHES, 1).pick(PATCHES, 3).show_line().play()
        .pick(EXTRAS, 1).keys("PageDown", "PageDown", "PageDown", "PageUp", "End", "Escape")
        .pick(EXTRAS, 1).keys(*["PageDown"] * 9, "Escape").show_line().leave())
    # The engine panel: left as it was (the engine given plays on), the DOS game chosen and
    # played alone and over the network, Automatic again by B and its first letter.
    if engine_panel:
        scripts["engine-panel"] = (
            w().keys("F8", "Escape").show_line().play().keys("F8", "Down", "Enter").show_line()
            .play().choose().pick(CONNECT, 2).pick(PLAYERS, 2).show_line().play("Enter")
            .keys("B", "A", "Enter").show_line().play("Enter")
            .keys("F8", "Down", "Down", "Escape").show_line().leave())
    return {name: written(steps) for name, steps in scripts.items()}


# The main loop's keys, and how often each is drawn in either mode: Choose mode leans to the
# cursor keys and Enter, Window-Move mode to moves and Space, the way back to Choose mode.
COMMON_KEYS = list("0123456789slrDCHPKMax") + ["F9"] * 2 + ["F10"] * 2 + ["F1"]
CHOOSE_KEYS = (["Up"] * 6 + ["Down"] * 7 + ["Left"] * 5 + ["Right"] * 5 + ["Enter"] * 9
               + ["Space"] + COMMON_KEYS)
MOVE_KEYS = ["Up", "Down", "Left", "Right"] * 2 + ["Space"] * 5 + COMMON_KEYS
MOVE_PROMPT = "Press Spacebar to toggle"
# The engine panel's keys, drawn only where no real engine can be found.
PANEL_KEYS = ["F8", "B"]
# Keys of the modal screens; Esc leaves each.
MODAL_KEYS = {
    ENGINE_PANEL: ["Up", "Down", "Down", "Enter", "Enter", "Escape", "A", "D"],
    HOST_NOTICE: ["Enter", "Enter", "x"],
    FOUND_GAMES: ["Up", "Down", "Enter", "Enter", "Escape"],
    VIEWER: ["PageDown"] * 4 + ["PageUp"] * 2 + ["Down", "x"] + ["Escape"] * 2,
    PWAD_PANEL: ["Down"] * 4 + ["Up"] * 2 + ["Enter"] * 3 + ["Escape"] * 2,
    ROLE_BOX: ["Down", "Down", "Up", "Enter", "Enter", "Enter", "Escape", "H", "J"],
    VERSION_BOX: ["Up", "Down", "Down", "Enter", "Enter", "Escape"],
}


def random_script(seed, engine_panel):
    """A seeded random script: 20 to 60 keys drawn from those of the screen shown, typed
    entries filled, waiting programs answered, then ended by Esc or "e". F8 and B only with
    `engine_panel`."""
    extra = PANEL_KEYS if engine_panel else []

    def run():
        rng = random.Random(seed)
        shot = yield None
        for _ in range(rng.randint(20, 60)):
            if shot is None:
                return
            if shot.shown:
                shot = yield from answer_shown_entry(rng, shot)
                continue
            if shot.contains(WAITING_PROGRAM):
                shot = yield ANY_KEY
                continue
            keys = next((k for marker, k in MODAL_KEYS.items() if shot.contains(marker)),
                        (MOVE_KEYS if shot.contains(MOVE_PROMPT) else CHOOSE_KEYS) + extra)
            shot = yield rng.choice(keys)
        yield from finish(shot, rng, rng.choice(("Escape", "e")))
    return run


def make(script_name, engine_panel):
    """The script `script_name` names: ("written", NAME) or ("random", SEED)."""
    kind, value = script_name
    if kind == "written":
        return written_scripts(engine_panel)[value]
    return random_script(value, engine_panel)
