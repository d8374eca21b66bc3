"""Two friends on one local network, each with a launcher on a machine of their own: the host
picks Modem and "Wait for call", the other player IPX Network and, in the box that asks,
"Join a game on this network". The host's notice names the address its friends join at; the
other launcher's port searches the network ("Searching... Esc stops"), lists the host's game
with its players, game mode and name, and Enter joins it: both engines report their places in
the started game. Also a search that finds no game.

The two machines are two network namespaces the test makes for itself (netns.py): the test
process runs in one, with the host's launcher; the other holds the second launcher's tmux
server, so the launcher and its engine run there. A veth pair joins them, with a route on each
side, since the ports' search is a broadcast, which never crosses a loopback device. Nothing
on the machine's own network sees either; a guard in each ends everything there when the test
process goes."""

import engines
import netns
import netplay
import tmux_harness
from netplay import HOST, HOST_KEYS, MAIN_SCREEN, box_text
from standins.recording import EXTRAS, at
from tmux_harness import child_pids

# The other player: IPX Network, so the box asks, and the dial text no address; the other
# options are its own, the host's rule the game.
FINDER = dict(at(EXTRAS, 2), mapPick1=1, patchExtras=1, patchSounds=1, connectIpx=1,
              players2=1, gameCooperative=1, episodeText=1, mapText=3)
FILES = ["-file", "DEX.WAD", "DFX.WAD", "-deh", "bhr19.deh"]


class LanGames(netplay.NetworkGames):
    def setUp(self):
        super().setUp()
        try:
            self.lan = netns.Lan()
        except (OSError, RuntimeError) as e:
            tmux_harness.skip_or_fail(self, "no second network namespace: %s" % e)
        self.addCleanup(self.lan.close)

    def test_the_search_finds_the_hosts_game_and_joins_it(self):
        for port in ("chocolate-doom", "crispy-doom"):
            with self.subTest(port=port):
                path = engines.PORTS[port].path
                host = self.player(HOST, port)
                finder = self.player(FINDER, port, enter=self.lan.enter)
                self.start_host(host, [
                    "Friends join at %s:2342" % netns.Lan.HOST_ADDRESS,
                    "Over the internet: your public address, UDP port 2342 forwarded", "",
                    HOST_KEYS])
                # The host's own player is in: one of the four places a search counts.
                self.search_and_join(finder, ["%s  1/4  ultdoom  BHR E2M8, 2 players"
                                              % netns.Lan.HOST_ADDRESS])
                self.assertEqual(self.place(host, 2), 1)
                self.assertEqual(self.place(finder, 2), 2)
                self.assertIn("D_InitNetGame: Connected to %s" % netns.Lan.HOST_ADDRESS,
                              self.history(finder))
                self.assertEqual(self.arguments(finder.engine),
                                 [path, "-iwad", "doom.wad", "-connect", netns.Lan.HOST_ADDRESS]
                                 + FILES)
                self.still_playing([host, finder])
                self.end_game([host, finder])

    def test_a_search_that_finds_no_game(self):
        session = self.player(FINDER, "crispy-doom", enter=self.lan.enter)
        session.send("F10")
        session.wait_for(lambda s: box_text(s, "Network game with"))
        session.press("Down")
        session.send("Enter")
        session.wait_for("Searching... Esc stops")
        first = "No game found on this network (UDP port 2342)."
        screen = session.wait_for(lambda s: box_text(s, first), timeout=netplay.STEP_SECONDS)
        self.assertEqual(box_text(screen, first), [
            first, "Check that the host started its game first and that both machines are",
            "on the same network; or type the host's address as the dial text."], screen.dump())
        self.assertEqual(child_pids(session.launcher_pid()), [])
        session.press("x")
        screen = session.wait_for(MAIN_SCREEN)
        self.assertEqual(netplay.visible(screen), netplay.visible(session.main_screen),
                         screen.dump())
        session.press("Escape")
        self.assertEqual(session.wait_exit(), 0)
        self.assertTerminalRestored(session)


if __name__ == "__main__":
    netns.run_on_loopback(__file__)
