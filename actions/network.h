#pragma once
// Network play on a source port: who hosts and who joins, from the multiplayer windows' choices.

#include <string>
#include <string_view>

// Whether the dial text is a host's address: an IPv4 address, a bracketed IPv6 address,
// "localhost" or a host name with a dot, each with an optional ":port".
bool IsHostAddress(std::string_view text);
// Decides this player's part into networkRole and networkPlayers: "Wait for call" hosts, "Call"
// joins the address typed as the dial text; the other connections ask in a box whether to host
// or to join. A port without network play, a dial text that is no address, or Esc in the box
// gives a notice or nothing, and networkRole None: nothing is to run.
void ChooseNetworkRole();
// The role as F9 shows it above the line ("Host for 3 players on port 2342").
std::string NetworkRoleText();
