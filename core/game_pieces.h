#pragma once
// The game as the choices make it, in pieces: the program, each option with its values, each
// file with its role, this player's part in a network game. The DOS line, bhr.bat and every
// port's arguments are rendered from these pieces at the edge where they leave; nothing here
// reads a file or the terminal. BuildGamePieces (core/game_builder.h) makes them from the
// launcher state.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/engines.h"

enum class PieceKind : uint8_t {
  Program,      // the program the DOS line starts: the game, or its network driver
  DriverWords,  // the DOS network driver's own options ("-com1", "-dial 555-0199")
  Option,       // a game option and its values
  FileList,     // where the DOS line's list of files begins
  File,         // a file the game loads
  TypedFiles,   // the user's PWADs as typed, for the DOS line
};

enum class FileRole : uint8_t {
  None,
  AddOnPatch,     // one of the add-on's patch files, chosen in PATCHES
  UserPwad,       // a PWAD of the user's, from the PWAD menu
  Iwad,           // the game's IWAD, named for a port where it would not find it
  DehackedPatch,  // the add-on's DeHackEd patch, loaded by a port at start
};

// Which lines a piece is on: the DOS game's, a port's, or both.
enum class Goes : uint8_t { Both, DosOnly, PortOnly };

struct GamePiece {
  PieceKind kind = PieceKind::Option;
  Goes goes = Goes::Both;
  GameOption option = GameOption::None;  // Option
  FileRole role = FileRole::None;        // File
  // Program: its name; File: the name as the line spells it; DriverWords and TypedFiles: the
  // text as the DOS line has it.
  std::string text;
  std::vector<std::string> values;  // Option: its words ("2", "8" for -warp)
  std::optional<int32_t> number;    // Option: the typed number after it
  bool networkPart = false;         // Option: this player's part in a port's network game
  std::string row;                  // the row F9 shows when a port is given the piece ("" for none)
  bool operator==(const GamePiece&) const = default;
};

// Whether the piece is a file of the game's list of files: an add-on patch or a user's PWAD
// (not the IWAD or the DeHackEd patch, which have options of their own).
constexpr bool InFileList(const GamePiece& piece) {
  return piece.kind == PieceKind::File &&
         (piece.role == FileRole::AddOnPatch || piece.role == FileRole::UserPwad);
}
