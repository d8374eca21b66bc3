#pragma once
// The one record of everything the launcher knows: window places, navigation, mode, every
// choice and the working texts. Every room reads and writes its fields directly.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/engines.h"
#include "core/game_pieces.h"
#include "core/iwad_kinds.h"
#include "core/window_id.h"
#include "platform/files.h"
#include "platform/text_file.h"

using Flag = int16_t;      // 1 on, 0 off
using SmallInt = int16_t;  // columns and rows are 1-based
using Number = int32_t;

constexpr int kDocLineCount = 220;
constexpr int kPwadEntries = 20;
constexpr size_t kShortTextLimit = 255;

struct LauncherState {
  // Window places and navigation; per-window arrays are indexed by WindowId (slot 0 unused).
  SmallInt windowX[kWindowCount + 1];
  SmallInt windowY[kWindowCount + 1];
  SmallInt windowItem[kWindowCount + 1];
  SmallInt currentWindow;
  SmallInt currentItem;
  SmallInt itemCount;
  SmallInt activeX;
  SmallInt activeY;
  SmallInt previousWindow;
  Flag moveMode;  // 1 Window-Move mode, 0 Choose mode
  SmallInt moveX;
  SmallInt moveY;
  SmallInt activeFrameColor;  // a Colour: the active window's frame and every mark

  // Choices.
  Flag mapPick[11];  // 1 typed episode and map, 2-9 fixed levels, 10 bonus level
  Flag pwadRequest;
  std::string episodeText;
  std::string mapText;
  Flag modemConnected, modemWait, modemCall;
  std::string phoneNumber;
  Flag comPort[5];
  Flag patchSprites, patchSounds, patchLevels, patchExtras;
  Flag connectModem, connectIpx, connectSerial;
  Flag players[5];
  Flag gameDeathMatch, gameCooperative, gameOldDeathMatch;
  Flag noMonsters, timerOn, skillOn, respawn, turboOn;
  Number turboValue;
  Number skillValue;
  Number timerValue;
  std::string extraPwads;

  // Texts, keyboard and files.
  std::string settingsFileName;
  std::string batchFileName;
  std::vector<GamePiece> gamePieces;  // the game the choices make, for every line rendered from it
  std::string commandLine;            // the DOS game's line, whole (no 255 cut)
  std::string shellCommand;
  std::string shellFailure;  // why RunThroughShell's program could not start; "" when it did
  std::string scratchText;
  unsigned char lastKey;
  SearchRecord searchRecord;
  TextFile sharedTextFile;
  std::string docLines[kDocLineCount + 1];  // 1..220

  // PWAD menu: the page's names (entries 2-20; entry 1, before the first, stays empty), their
  // chosen copies, and the next page's first name, read ahead ("" at the end of the list).
  std::string pwadNames[kPwadEntries + 1];
  std::string pwadChosen[kPwadEntries + 1];
  std::string pwadAhead;
  SmallInt pwadCursor;
  SmallInt pwadPagesForward;
  Flag pwadRestart;
  SmallInt pwadNoticeWidth;  // the widest notice box drawn since the menu opened

  // The game's engine, chosen anew before every launch: a port of the engine table, or none
  // (the DOS game, another program, or an interpreter named by COMSPEC that finds its own).
  const Engine* engine;
  std::string enginePath;     // the program that plays; "" when it is the interpreter's to find
  std::string engineProgram;  // given with --engine for this run; "" without it
  Flag engineDirect;          // the program is started directly with engineLine
  std::vector<std::string> engineLine;     // its arguments, the program first
  std::vector<std::string> engineChanges;  // what was changed for the port, a row each
  NetworkRole networkRole;                 // a network game on a port: host, join or find the host
  SmallInt networkPlayers;                 // the players a host waits for
  Number networkPort;                      // the UDP port a host waits on, or a search looks at
  std::string networkAddress;     // the host a joining player connects to, with :PORT if any
  std::string networkServerName;  // what a host's game is, for the finders' lists

  // The engine chosen with F8, kept in bhrstart.eng: kAutomaticEngine, a port's name, or
  // kGameProgram for the DOS game. When it is not installed, Automatic plays.
  std::string engineChoice = std::string(kAutomaticEngine);
  Flag engineChoiceUnsaved;      // bhrstart.eng does not hold engineChoice (garbled, unwritable)
  std::string engineChoiceGone;  // the choice, when the last ChooseEngine did not find it

  // The IWAD a port plays, looked for anew before it is needed (FindIwad): the first one found
  // that plays the add-on, or none ("" and IwadKind::None); and the one found nearest to what
  // the add-on needs among the others, to name when none plays it.
  std::string iwadPath;
  IwadKind iwadKind;
  std::string iwadOtherPath;
  IwadKind iwadOtherKind;

  // Document viewer.
  SmallInt docPage;
  SmallInt docLineNo;
  Flag docQuit;
  SmallInt docPageKey;
};

extern LauncherState launcher;

// The dial text a fresh start offers (13 characters).
inline constexpr std::string_view kDefaultPhoneNumber = "1-800-5550199";

// A flag counts as on only at 1: a hand-edited value is off.
constexpr bool IsOn(Flag flag) {
  return flag == 1;
}
// Enter reads most on/off items the other way: any value but 0, so that it turns a hand-edited
// value off.
constexpr bool IsNonZero(Flag flag) {
  return flag != 0;
}

// Short texts hold at most 255 characters; a longer value is cut.
void SetShortText(std::string& text, std::string_view value);
