"""Network play through the launcher: two or three launchers, each in a game directory of its
own and a terminal of its own, start one real game together. The host picks Modem and "Wait
for call" (with ":PORT" as the dial text, a port of its choice), each joiner Modem and "Call"
with the host's address as the dial text; F10 on each starts the engine (the host's after its
notice of where friends join), and the engines' own lines show each player's place in the
started game. Once the engines are ended, every launcher names the end, comes back whole after
a key and leaves cleanly. Also what the user sees where a network game cannot or need not start
at once: dsda-doom's notice, the box that asks whether to host or to join, a search of the
network where there is no route to send it on, and woof, which joins the first game it finds.

The host's server takes its UDP port on every interface. So the whole test process runs in a
network namespace it makes for itself, with only a loopback device (netns.py): its tmux
servers, the launchers and every engine they start are in it, and nothing outside sees them. A
guard process there ends everything in the namespace when the test process goes, even when it
is killed."""

import os
import time

import engines
import netns
import netplay
from netplay import (ALONE, CHOCOLATE, GAME, HOST, HOST_BATCH, HOST_CHOOSES, IWAD_ARGS, IWAD_ROW,
                     JOINER, JOINER_ARGS, JOINER_BATCH, MAIN_SCREEN, box_text, visible)
from tmux_harness import child_pids


class NetworkGames(netplay.NetworkGames):
    def test_two_launchers_play_one_game(self):
        for port in ("chocolate-doom", "crispy-doom"):
            with self.subTest(port=port):
                path = engines.PORTS[port].path
                host, joiner = self.player(HOST, port), self.player(JOINER, port)
                self.start_host(host, ALONE)
                self.start(joiner)
                self.assertEqual(self.place(host, 2), 1)
                self.assertEqual(self.place(joiner, 2), 2)
                self.assertIn("D_InitNetGame: Connected to 127.0.0.1", self.history(joiner))
                self.still_playing([host, joiner])
                # What each engine was given: the host the default port and the game's name for
                # the searches, the joiner only the way to the host and the files.
                hosting = self.arguments(host.engine)
                self.assertEqual(hosting[:8], [path] + IWAD_ARGS + [
                    "-privateserver", "-nodes", "2", "-servername", "BHR E2M8, 2 players"])
                self.assertNotIn("-port", hosting)
                self.assertEqual(self.arguments(joiner.engine), [path] + JOINER_ARGS)
                self.end_game([host, joiner])

    def test_a_host_for_three_waits_for_both_joiners(self):
        host = self.player(dict(HOST, players2=0, players3=1))
        first, second = self.player(JOINER), self.player(JOINER)
        # Build BHR.BAT (under the cursor) keeps the DOS game's line; no box asks anything.
        for session, line in ((host, HOST_BATCH), (first, JOINER_BATCH)):
            self.assertTrue(session.press("Enter").contains("BHR.BAT created"))
            session.press("x")
            session.wait_for(MAIN_SCREEN)
            with open(os.path.join(session.workdir, "bhr.bat"), "rb") as f:
                self.assertEqual(f.read().decode(), "@echo off\r\n%s\r\n" % line)
        self.start_host(host, ALONE)
        self.start(first)
        self.wait_history(first, r"^D_InitNetGame: Connected to 127\.0\.0\.1$",
                          "first joiner's connection")
        # Two players would have started by now; three wait for the third.
        time.sleep(engines.SETTLE_SECONDS + 1)
        for session in (host, first):
            self.assertNotRegex(self.history(session), r"(?m)^player \d of")
            self.assertEqual(child_pids(session.launcher), [session.engine])
        self.start(second)
        self.assertEqual(self.place(host, 3), 1)
        self.assertEqual(sorted([self.place(first, 3), self.place(second, 3)]), [2, 3])
        self.still_playing([host, first, second])
        self.end_game([host, first, second])

    def test_dsda_doom_has_no_network_play(self):
        session = self.player(HOST, "dsda-doom")
        # Every port with network play is installed here; the hint goes below their names.
        notice = ["dsda-doom has no network play.",
                  "Ports here that have it: chocolate-doom, crispy-doom, woof",
                  "(F8, or bhrstart --engine NAME)."]
        launcher = session.launcher_pid()
        for key in ("F10", "F9"):
            with self.subTest(key=key):
                screen = session.press(key)
                self.assertEqual(box_text(screen, notice[0]), notice, screen.dump())
                self.assertEqual(child_pids(launcher), [])
                session.press("x")
                session.wait_for(MAIN_SCREEN)
                self.assertEqual(child_pids(launcher), [])
        # Nor did it run for a moment: dsda-doom's first lines name the files it adds.
        self.assertNotIn(" adding ", self.history(session))
        self.assertNotIn("Playing:", self.history(session))
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)

    def test_a_host_on_a_port_of_its_choice(self):
        host = self.player(dict(HOST, phoneNumber=":2400"))
        joiner = self.player(dict(JOINER, phoneNumber="127.0.0.1:2400"))
        # Any key but Enter at the host's notice goes back, with nothing run.
        session = host
        session.send("F10")
        screen = session.wait_for(lambda s: box_text(s, ALONE[0]))
        self.assertEqual(child_pids(session.launcher_pid()), [])
        screen = session.press("Escape")
        self.assertEqual(visible(screen), visible(session.main_screen), screen.dump())
        self.assertEqual(child_pids(session.launcher_pid()), [])
        self.start_host(host, ALONE)
        self.start(joiner)
        self.assertEqual(self.place(host, 2), 1)
        self.assertEqual(self.place(joiner, 2), 2)
        self.assertIn("D_InitNetGame: Connected to 127.0.0.1:2400", self.history(joiner))
        self.assertEqual(self.arguments(host.engine)[:10],
                         [CHOCOLATE] + IWAD_ARGS + ["-privateserver", "-nodes", "2", "-port",
                                                    "2400", "-servername", "BHR E2M8, 2 players"])
        self.assertEqual(self.arguments(joiner.engine)[:5],
                         [CHOCOLATE] + IWAD_ARGS + ["-connect", "127.0.0.1:2400"])
        self.still_playing([host, joiner])
        self.end_game([host, joiner])

    def test_the_box_asks_whether_to_host_or_to_join(self):
        session = self.player(dict(GAME, connectIpx=1, players2=1, phoneNumber="127.0.0.1"))
        launcher = session.launcher_pid()
        title = "Network game with chocolate-doom"
        host, join = "Host a game for 2 players", "Join a game at 127.0.0.1"
        # F9 asks too, starting on the address typed, and shows what the answer makes of the
        # line; F10 with Esc runs nothing.
        screen = session.press("F9")
        self.assertEqual(box_text(screen, title), [title, "", "  " + host, "> " + join],
                         screen.dump())
        self.assertChosen(screen, join)
        screen = session.press("Up")
        self.assertEqual(box_text(screen, title), [title, "", "> " + host, "  " + join],
                         screen.dump())
        self.assertChosen(screen, host)
        self.assertChosen(session.press("Down"), join)
        screen = session.press("Enter")
        shown = box_text(screen, "Engine: ")
        self.assertEqual(shown[:5], ["Engine: chocolate-doom (%s) (F8 to change)" % CHOCOLATE,
                                     IWAD_ROW, "Join 127.0.0.1", HOST_CHOOSES, ""], screen.dump())
        # The line, wrapped at the box's width.
        line = " ".join([CHOCOLATE] + IWAD_ARGS + ["-connect", "127.0.0.1", "-file", "DEX.WAD",
                                                   "DFX.WAD", "-deh", "bhr19.deh"])
        self.assertEqual(shown[5:7], [line[:76], line[76:]], screen.dump())
        session.press("x")
        session.wait_for(MAIN_SCREEN)
        # A choice's first letter picks it.
        session.press("F9")
        self.assertChosen(session.press("h"), host)
        self.assertChosen(session.press("j"), join)
        self.assertChosen(session.press("h"), host)
        screen = session.press("Enter")
        self.assertEqual(box_text(screen, "Engine: ")[2], "Host for 2 players on port 2342",
                         screen.dump())
        session.press("x")
        session.wait_for(MAIN_SCREEN)
        screen = session.press("F10")
        self.assertEqual(box_text(screen, title)[0], title, screen.dump())
        screen = session.press("Escape")
        self.assertEqual(screen.rows, session.main_screen.rows, screen.dump())
        self.assertEqual(visible(screen), visible(session.main_screen), screen.dump())
        self.assertEqual(child_pids(launcher), [])
        self.assertNotIn("adding", self.history(session))
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)

    def test_a_search_with_no_route_to_send_it_on(self):
        # The loopback device alone: the ports' search stops with an error of its own.
        for port in ("chocolate-doom", "crispy-doom"):
            with self.subTest(port=port):
                session = self.player(dict(GAME, connectIpx=1, players2=1), port)
                session.send("F10")
                session.wait_for(lambda s: box_text(s, "Network game with"))
                session.press("Down")
                session.send("Enter")
                first = "No network to search: %s's search could not be sent." % port
                screen = session.wait_for(lambda s: box_text(s, first), timeout=netplay.STEP_SECONDS)
                self.assertEqual(box_text(screen, first), [
                    first,
                    "Check that this machine is connected to a network and has an address there.",
                    "", "%s: NET_SDL_SendPacket: Error transmitting packet:" % port],
                    screen.dump())
                self.assertEqual(child_pids(session.launcher_pid()), [])
                screen = session.press("x")
                session.wait_for(MAIN_SCREEN)
                session.press("Escape")
                self.assertEqual(session.wait_exit(), 0)
                self.assertTerminalRestored(session)

    def test_woof_joins_the_first_game_it_finds(self):
        session = self.player(dict(GAME, connectIpx=1, players2=1, phoneNumber=":2400"), "woof")
        path = engines.PORTS["woof"].path
        session.send("F9")
        title = "Network game with woof"
        screen = session.wait_for(lambda s: box_text(s, title))
        self.assertEqual(box_text(screen, title), [
            title, "", "> Host a game for 2 players on port 2400",
            "  Join a game on this network on port 2400"], screen.dump())
        session.press("Down")
        screen = session.press("Enter")
        shown = box_text(screen, "Engine: ")
        self.assertEqual(shown[:5], ["Engine: woof (%s) (F8 to change)" % path, IWAD_ROW,
                                     "Join the first game found on this network on port 2400",
                                     HOST_CHOOSES, ""], screen.dump())
        self.assertEqual(" ".join(shown[5:7]).replace("  ", " ").split()[:6],
                         [path] + IWAD_ARGS + ["-autojoin", "-port", "2400"], screen.dump())
        self.assertEqual(child_pids(session.launcher_pid()), [])
        session.press("x")
        session.wait_for(MAIN_SCREEN)
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)


if __name__ == "__main__":
    netns.run_on_loopback(__file__)
