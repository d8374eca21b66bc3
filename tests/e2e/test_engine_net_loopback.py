"""Network play with Debian's real ports, no launcher involved: a host (-privateserver -nodes N
-port P) and its joiners (-connect 127.0.0.1:P) on the loopback device of a network namespace
the test makes, so nothing leaves the machine. Every player reports its place in the started
game, the host's game options reach the joiners, and all still play a moment later; then every
engine is ended."""

import os
import shutil
import tempfile
import time
import unittest

import engines
import tmux_harness

DEMO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "demo")
FILES = ["-file", "DLV.WAD", "DEX.WAD"]
# The host picks the game; a joiner brings only its files.
HOST_OPTIONS = ["-warp", "2", "8", "-skill", "4", "-altdeath"]
# How the joiners print the host's choice (skill counted from 0, deathmatch 2 = -altdeath).
HOST_GAME = "startskill 3  deathmatch: 2  startmap: 8  startepisode: 2"

GAMES = [("chocolate-doom", 2), ("chocolate-doom", 3), ("crispy-doom", 2), ("woof", 2)]


class LoopbackGame(unittest.TestCase):
    def setUp(self):
        ports = sorted({port for port, _ in GAMES})
        engines.require_installed(self, ports)
        self.dir = tempfile.mkdtemp(prefix="bhr-engine-game-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        engines.game_directory(self.dir, DEMO)

    def network(self):
        try:
            network = engines.LoopbackNetwork()
        except engines.NetworkUnavailable as e:
            tmux_harness.skip_or_fail(self, str(e))
        self.addCleanup(network.close)
        return network

    def test_host_and_joiners_start_one_game(self):
        for port, players in GAMES:
            with self.subTest(port=port, players=players):
                network = self.network()
                began = time.monotonic()
                game = engines.network_game(network, port, players, self.dir,
                                            args=HOST_OPTIONS + FILES, joiner_args=FILES,
                                            timeout=20)
                print("%s, %d players: all started in %.1f s (with %.0f s of play)" % (
                    port, players, time.monotonic() - began, engines.SETTLE_SECONDS))
                host, joiners = game[0], game[1:]
                self.assertIn("D_InitNetGame: Connected to local server", host.output())
                for engine in game:
                    output = engine.output()
                    self.assertIn(HOST_GAME, output, engine.describe())
                    # Same files everywhere, so the server finds nothing to warn about.
                    self.assertNotIn("does not match server", output, engine.describe())
                    self.assertEqual(engine.loaded(), ["doom.wad"] + FILES[1:])
                for joiner in joiners:
                    self.assertIn("D_InitNetGame: Connected to 127.0.0.1:%d" % network.udp_port,
                                  joiner.output())
                network.close()
                for engine in game:
                    self.assertFalse(engine.running(), engine.describe())


if __name__ == "__main__":
    tmux_harness.main()
