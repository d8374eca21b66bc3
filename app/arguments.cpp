/*
 * Settles the command line before the terminal is taken over. AnswerArguments tries --engine with
 * one program, then --help or --version alone, and refuses whatever is left in one line. An empty
 * result means that the launcher starts; a number is the exit code. Usage builds the help from two
 * fixed parts, with the --engine paragraph wrapped between them because its length depends on the
 * engine names.
 */
#include "app/arguments.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "core/engines.h"
#include "platform/process.h"

namespace {

constexpr std::string_view kUsageStart =
    R"(Usage: bhrstart [--help | --version | --engine PROGRAM]

The launcher and installer of the DOOM add-on BRASSHOLLOWRUN. Start it without
arguments in the game directory: a full-screen 80x25 text screen with nine menu
windows, driven by the keyboard. It needs a terminal of at least 80x25.

)";
// Its 21 characters are also the indent of the wrapped rows, so changing this text moves the whole
// paragraph.
constexpr std::string_view kEngineOption = "  --engine PROGRAM   ";

// Begins with a line break, which makes the blank line above "Keys:". Keys and exit codes are
// written out by hand and have to change along with the code, for example 74 with kOutputFailed.
constexpr std::string_view kUsageRest = R"(
Keys:
  Space     switch between Window-Move mode and Choose mode
  arrows    Window-Move mode: move the active window (also keypad 8 2 4 6)
            Choose mode: Up/Down between items, Left/Right between windows
  Enter     Choose mode: pick or toggle the item under the cursor
  F1        the help page
  F8 or B   choose the engine: Automatic, or a port installed here
  F9        show the command line that F10 runs, with its length
  F10       save the settings, build the command line and run it
  s l r     save, load, reset the settings
  Esc e     save the settings and leave
  Ctrl-C    leave at once, nothing saved

Network play (chocolate-doom, crispy-doom or woof; 2 to 4 players):
  Modem, Wait for call   host the game; a notice names the addresses friends
                         join at (IPv4, with the port) before it starts
  Modem, Call            join the host at the dial text, ADDRESS[:PORT]
  other connections      a box asks: host, join the dial text's address, or
                         join a game on this network (chocolate-doom and
                         crispy-doom list the games they find; woof joins the
                         first it finds)
  dial text :PORT        host on that UDP port (1024 to 65535), not 2342

Files, all in the working directory (names match ignoring case):
  bhrstart.cfg   the settings: read at start, written on exit, by s and by F10
  Bhrstart.bak   the start values, rewritten at every start; read by r
  bhrstart.eng   the engine chosen with F8: read at start, written by F8
  bhr.bat        the command line, written by "Build BHR.BAT"
  chstr chvar pwads   scratch files, left in place
  bhr.txt        the add-on's documentation, read only
  *.wad          offered in the PWAD menu
  DSP.WAD DFL.WAD OLD.EXE   made by the installation steps

Environment:
  COMSPEC   when set and not empty, the command interpreter that every outside
            program is started through, with "/C " and the command as its one
            argument; when unset, the launcher's own interpreter runs the
            command (its built-in copy, or a program from the working
            directory, PATH or /usr/games). Then a "doom" that is a source
            port, or the first port found when there is no "doom", plays with
            the line that port takes.
  ESCDELAY  milliseconds (0-2000) to wait after an Esc byte for the rest of a
            key; default 100, so that an arrow over a slow link is no Esc.
  DOOMWADDIR DOOMWADPATH XDG_DATA_HOME XDG_DATA_DIRS
            where the source ports look for an IWAD after the game directory
            (the XDG folders on Linux only): read to know the IWAD a port plays
            and deutex merges with (DOOM, The Ultimate DOOM, Freedoom: Phase 1)

Exit codes:
  0         left with Esc or e; --help and --version
  1         standard input or output is not a terminal; or, at start, a file it
            uses is no regular file (a named pipe, a device): said in one line
  2         an unknown argument, or an --engine PROGRAM that is not found or
            cannot be executed
  74        --help or --version could not write to standard output
  255       Ctrl-C
  NNN       a failed file operation: "Runtime error NNN at SSSS:OOOO."
)";

// The usage, the ports named from the engine table, the --engine paragraph wrapped at blanks
// within 79 columns below the option, as every row of the usage.
std::string Usage() {
  const std::string text =
      "play with PROGRAM (a path, or a name looked up in the game directory and on PATH) in "
      "place of \"doom\" for this run, started directly even when COMSPEC is set, with the "
      "line its name calls for (" +
      EngineNames("and") + " get the line a source port takes)";
  constexpr size_t kWidth = 79;
  const std::string indent(kEngineOption.size(), ' ');
  std::string usage(kUsageStart);
  std::string row(kEngineOption);
  size_t at = 0;
  while (at < text.size()) {
    // At the last word find gives npos, which min turns into the end of the text; at then becomes
    // one more than the size and the loop ends.
    size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    // A row no longer than the indent holds no word yet, so even an overlong word leaves no empty
    // row behind. The 1 is the blank before the word: "game" after 74 characters makes 74 + 1 + 4
    // = 79 and stays, then "directory" would make 89 and wraps.
    if (row.size() > indent.size() && row.size() + 1 + word.size() > kWidth) {
      usage += row + "\n";
      row = indent;
    } else if (row.size() > indent.size()) {
      row += ' ';
    }
    row += word;
    at = end + 1;
  }
  // The loop writes a row out only when the next word does not fit, so the last one is still held
  // here.
  usage += row + "\n";
  usage += kUsageRest;
  return usage;
}

constexpr std::string_view kVersion = "bhrstart " BHR_VERSION "\n";

// The exit code when the answer cannot be written (sysexits' EX_IOERR).
constexpr int kOutputFailed = 74;

}  // namespace

std::optional<int> AnswerArguments(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err, std::string& engineProgram) {
  if (argc <= 1) return std::nullopt;
  std::string_view first = argv[1];
  if (first == "--engine" && argc == 3) {
    const std::string_view word = argv[2];
    // Written even when the search fails, and is then empty; main uses it only when no exit code
    // comes back.
    engineProgram = FindProgramFile(word);
    if (!engineProgram.empty()) return std::nullopt;
    // A file that is there but no program is named, so the user sees which one to mend.
    const std::string file = FindUnrunnableFile(word);
    err << "bhrstart: --engine " << word << ": ";
    if (file.empty()) {
      err << "no such program\n";
    } else {
      // The path is shown only when it differs from the word typed: "doom" found as
      // "/usr/games/doom" gives both, a full path stands once.
      err << (file == word ? "" : file + " ") << "cannot be executed\n";
    }
    return 2;
  }
  if (first == "--engine") {
    err << "bhrstart: --engine takes one program; see 'bhrstart --help'\n";
    return 2;
  }
  bool known = first == "--help" || first == "--version";
  if (known && argc == 2) {
    // Cleared so that a reason given below does not come from an earlier call.
    errno = 0;
    out << (first == "--help" ? Usage() : std::string(kVersion));
    // Buffered text can fail as late as here; without the flush the stream would be judged before
    // the text had reached standard output.
    out.flush();
    if (out) return 0;
    // A full disk or a closed descriptor: said where it can still be read.
    const int error = errno;
    err << "bhrstart: cannot write the " << (first == "--help" ? "usage" : "version")
        << " to standard output";
    // A stream can fail without setting errno; the line then ends without a reason.
    if (error != 0) err << ": " << std::strerror(error);
    err << '\n';
    return kOutputFailed;
  }
  // One line naming the argument at fault: the first one, or the first one too many.
  std::string_view wrong = known ? argv[2] : first;
  // A known option gets here only with an argc of 3 or more, as 2 has returned above, so argv[2]
  // exists. "--help x" gives an unexpected 'x', "--foo x" an unknown '--foo'.
  err << "bhrstart: " << (known ? "unexpected" : "unknown") << " argument '" << wrong
      << "'; see 'bhrstart --help'\n";
  return 2;
}
