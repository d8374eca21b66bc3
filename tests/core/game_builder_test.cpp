/*
 * Checks the list of pieces that BuildGamePieces makes from the global launcher state, before any
 * command line is rendered from it. Each piece is turned into a short text, so a whole game can be
 * compared as a list of strings, order included. A table row begins with the start values, lets a
 * function change the state and compares the texts that result. Because the rows share one state,
 * it is set back before each of them. The last test checks that building changes neither the
 * entries on disk nor the PWAD text.
 */
#include "core/game_builder.h"

#include <functional>
#include <string>
#include <vector>

#include "core/launcher_state.h"
#include "core/start_values.h"
#include "support/test_support.h"

namespace {

// A piece as one short text: which lines it is on, then what it is.
std::string Described(const GamePiece& piece) {
  // A piece that goes on both lines gets no prefix.
  std::string text = piece.goes == Goes::DosOnly    ? "dos "
                     : piece.goes == Goes::PortOnly ? "port "
                                                    : "";
  switch (piece.kind) {
    case PieceKind::Program:
      return text + "program " + piece.text;
    case PieceKind::DriverWords:
      return text + "driver " + piece.text;
    case PieceKind::FileList:
      return text + "file list";
    case PieceKind::TypedFiles:
      return text + "typed \"" + piece.text + "\"";
    case PieceKind::File: {
      // Indexed by the role's numeric value, so the words must stay in the order of the enum, and
      // a new role needs its word here. Role 0 adds no word.
      const char* roles[] = {"", "patch ", "pwad ", "iwad ", "deh "};
      return text + roles[static_cast<int>(piece.role)] + piece.text;
    }
    case PieceKind::Option:
      // An option has no single text; its name, values and number are put together below.
      break;
  }
  text += piece.networkPart ? "network " : "";
  const GameOptionName& name = NameOf(piece.option);
  // The DOS name wins where an option has both. One with neither is shown as -complevel, so that
  // word in the expected lists comes from here.
  text += !name.dos.empty() ? name.dos : !name.port.empty() ? name.port : "-complevel";
  for (const std::string& value : piece.values) text += " " + value;
  // The equals sign keeps a number apart from text values: -skill =4 holds a number, -warp 2 8
  // holds texts.
  if (piece.number) text += " =" + std::to_string(*piece.number);
  return text;
}

std::vector<std::string> DescribedPieces() {
  std::vector<std::string> texts;
  for (const GamePiece& piece : BuildGamePieces()) texts.push_back(Described(piece));
  return texts;
}

}  // namespace

class GamePiecesTest : public LauncherTest {};

// The game the choices make, piece by piece: what each line is rendered from.
TEST_F(GamePiecesTest, TheChoicesMakeTheGamesPieces) {
  struct Case {
    const char* what;
    std::function<void(LauncherState&)> choose;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      {"nothing chosen",
       [](LauncherState&) {},
       {"program doom", "dos file list", "port deh bhr19.deh"}},
      {"a fixed level, switches and numbers in rank order, patches in theirs",
       [](LauncherState& s) {
         // The assignments are not in the order of the expected pieces: respawn is set before
         // noMonsters, yet -nomonsters comes first. The order is the builder's own.
         s.mapPick[2] = s.respawn = s.noMonsters = s.turboOn = s.skillOn = 1;
         s.patchSounds = s.patchLevels = 1;
         s.turboValue = 70000;  // the number as it stands: the lines make it 16 bits
         s.skillValue = 4;
       },
       {"program doom", "-devparm", "-warp 2 8", "-nomonsters", "-respawn", "-turbo =70000",
        "-skill =4", "dos file list", "patch dlv.wad", "patch dfl.wad", "patch dfx.wad",
        "port deh bhr19.deh"}},
      {"a typed start map and the user's PWADs, typed and one by one",
       [](LauncherState& s) {
         // With this pick the level comes from the two texts below, giving -warp 3 7.
         s.mapPick[1] = 1;
         s.episodeText = "3";
         s.mapText = "7";
         // The DOS line keeps the text as typed, with its leading and double blanks, while the
         // ports get a piece for each name. A name that begins with - or @ is still a file there.
         s.extraPwads = " A.WAD  -WARP.WAD @B.WAD";
       },
       {"program doom", "-devparm", "-warp 3 7", "dos file list",
        "dos typed \" A.WAD  -WARP.WAD @B.WAD\"", "port pwad A.WAD", "port pwad -WARP.WAD",
        "port pwad @B.WAD", "port deh bhr19.deh"}},
      {"the IWAD found and the compatibility level of its game, for the ports",
       [](LauncherState& s) {
         s.iwadPath = "/usr/share/games/doom/freedoom1.wad";
         // The kind decides the level: 3 for this one, 2 for DOOM in the next row.
         s.iwadKind = IwadKind::FreedoomPhase1;
       },
       {"program doom", "port iwad /usr/share/games/doom/freedoom1.wad", "port -complevel =3",
        "dos file list", "port deh bhr19.deh"}},
      {"an IWAD of DOOM plays as DOOM",
       [](LauncherState& s) {
         s.iwadPath = "DOOM.WAD";
         s.iwadKind = IwadKind::Doom;
       },
       {"program doom", "port iwad DOOM.WAD", "port -complevel =2", "dos file list",
        "port deh bhr19.deh"}},
      {"\"0\" in the file stands for no PWADs",
       [](LauncherState& s) { s.extraPwads = "0"; },
       {"program doom", "dos file list", "port deh bhr19.deh"}},
      {"the modem answers: the driver's words are the DOS line's, the game type goes on",
       [](LauncherState& s) {
         // The player counts are separate flags, so the single-player one is cleared before
         // another is set.
         s.players[1] = 0;
         s.players[2] = s.connectModem = s.modemWait = s.comPort[2] = s.gameDeathMatch = 1;
       },
       {"program sersetup", "dos driver -com2", "dos driver -wait -answer", "-altdeath",
        "dos file list", "port deh bhr19.deh"}},
      {"IPX for three, hosting on a port of the player's choice",
       [](LauncherState& s) {
         s.players[1] = 0;
         s.players[3] = s.connectIpx = 1;
         s.networkRole = NetworkRole::Host;
         // The count shows up twice, as a driver word for DOS and as a network option for the
         // ports.
         s.networkPlayers = 3;
         s.networkPort = 2400;
         s.networkServerName = "BHR, 3 players";
       },
       {"program ipxsetup", "dos driver -nodes 3", "port network -privateserver",
        "port network -nodes 3", "port network -port 2400",
        "port network -servername BHR, 3 players", "dos file list", "port deh bhr19.deh"}},
      {"the modem calls an address, joining on a port",
       [](LauncherState& s) {
         s.players[1] = 0;
         s.players[2] = s.connectModem = s.modemCall = 1;
         // One address serves both lines, after -dial for DOS and after -connect for the ports.
         // Its port number stays inside it, so no -port piece is expected.
         s.phoneNumber = "10.0.0.5:2400";
         s.networkAddress = s.phoneNumber;
         s.networkRole = NetworkRole::Join;
         s.timerOn = 1;
         s.timerValue = 20;
       },
       {"program sersetup", "dos driver -dial 10.0.0.5:2400", "port network -connect 10.0.0.5:2400",
        "-timer =20", "dos file list", "port deh bhr19.deh"}},
      {"several players without a connection type: no program",
       [](LauncherState& s) {
         // The program piece is still made, with an empty text, so the expected "program " ends in
         // a blank.
         s.players[1] = 0;
         s.players[4] = s.gameOldDeathMatch = 1;
       },
       {"program ", "-deathmatch", "dos file list", "port deh bhr19.deh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GiveStartValues();
    // The network role, port and IWAD are set by hand so that no row inherits them from the one
    // before.
    launcher.networkRole = NetworkRole::None;
    launcher.networkPort = kNetworkPort;
    launcher.iwadPath.clear();
    launcher.iwadKind = IwadKind::None;
    c.choose(launcher);
    EXPECT_EQ(DescribedPieces(), c.pieces);
  }
}

// Building the pieces reads the state alone: no file is made or read, and the state is left as
// it was (the "0" of no PWADs included).
TEST_F(GamePiecesTest, BuildingThePiecesTouchesNothing) {
  GiveStartValues();
  launcher.extraPwads = "0";
  launcher.turboOn = 1;
  // Taken after the state is prepared, so that a difference can only come from the build.
  const std::set<std::string> before = Entries();
  BuildGamePieces();
  EXPECT_EQ(Entries(), before);
  EXPECT_EQ(launcher.extraPwads, "0");
}
