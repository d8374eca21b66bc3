#pragma once
// The game's pieces (core/game_pieces.h) from the launcher state: pure, it reads no file and
// changes nothing.

#include <vector>

#include "core/game_pieces.h"

// The pieces of the game the launcher state describes now, in the order the lines have them.
// The network driver's words are the DOS line's; this player's part in a port's network game
// (networkRole) and the files only a port is given are the port's.
std::vector<GamePiece> BuildGamePieces();

// How many of the player counts above one are chosen: 1 for a multiplayer game (more only in a
// hand-edited file, where the game type's option goes on once for each, and IPX's -nodes too);
// 0 for one player.
int MultiplayerCounts();
