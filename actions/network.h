#pragma once
// Network play on a source port: who hosts and who joins, from the multiplayer windows' choices;
// where friends join a host; the games a port's search finds on the local network.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interfaces.h"

// Whether the dial text is a host's address: an IPv4 address, a bracketed IPv6 address,
// "localhost" or a host name with a dot, each with an optional ":port".
bool IsHostAddress(std::string_view text);
// Decides this player's part into networkRole, networkPlayers, networkPort and networkAddress:
// "Wait for call" hosts, "Call" joins the address typed as the dial text; the other connections
// ask in a box whether to host or to join (on the address when the dial text is one, else a
// game on this network, which a port that can search lists to choose from). A dial text of
// ":PORT", or the host's own "ADDRESS:PORT", chooses the port. A port without network play, a
// dial text that is no address the ports take, a port out of range, a search that finds
// nothing, or Esc gives a notice or nothing, and networkRole None: nothing is to run.
void ChooseNetworkRole();
// The rows F9 shows above the line: the part ("Host for 3 players on port 2342", "Join
// 192.168.1.20") and, for a joining player, that the host chooses the game.
std::vector<std::string> NetworkRoleRows();
// What a host's game is, as a search lists it: "BHR E2M8, 2 players".
std::string NetworkServerName();
// Before a host's game starts, the notice of where friends join; true when Enter starts the
// game, and at once for any other part.
bool HostNoticeAccepted();

// Where friends join a host: each IPv4 address of the interfaces that are up, neither loopback
// nor link-local (169.254/16), with the port ("192.168.1.20:2342"), each once. The ports
// connect over IPv4 or a host name only.
std::vector<std::string> FriendAddresses(const std::vector<NetworkInterface>& interfaces, int port);
// The host's notice rows for those addresses: where friends join ("and K more" past what
// fits), and over the internet; or that only this machine can join.
std::vector<std::string> WhereFriendsJoinRows(const std::vector<NetworkInterface>& interfaces,
                                              int port);

// One game that a port's search of the local network found.
struct FoundGame {
  std::string address;  // as -connect takes it: "192.168.1.20", "192.168.1.20:2400"
  std::string players;  // "1/4"
  std::string mode;     // the game mode: "ultdoom", "doom2"
  std::string name;     // the server's name
};
// The games in the output of a port's -localsearch, the rows of its table ("Ping Address
// Players Description") in its order; nothing when it found none. The names come from other
// machines: each byte that is not printable ASCII shows as '?', and a line break in a name
// (which the ports pass on) joins the next line to it. No list (nullopt) when the output
// cannot be trusted: no count of the games at its end, more or fewer rows than the count (a
// name that forged a row), or an address that -connect would not take.
std::optional<std::vector<FoundGame>> ParseLanSearch(std::string_view output);
