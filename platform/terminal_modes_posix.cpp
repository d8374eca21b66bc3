#include "platform/terminal_modes.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

termios savedModes;
termios rawModes;

}  // namespace

// Nothing needs undoing yet, so the launcher ends at once: no exit handlers, no destructors
// (which the sanitizers' checks would want descriptors for, when none are left).
void RefuseTerminal(const std::string& why) {
  std::fputs(("bhrstart: " + why + "\n").c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(1);
}

void SaveTerminalModes() {
  if (tcgetattr(STDIN_FILENO, &savedModes) != 0) {
    RefuseTerminal(std::string("cannot read the terminal's modes: ") + std::strerror(errno));
  }
  rawModes = savedModes;
  rawModes.c_iflag &= ~(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  rawModes.c_cflag |= CS8;
  rawModes.c_lflag &= ~(ECHO | ICANON | IEXTEN);
  rawModes.c_cc[VMIN] = 1;
  rawModes.c_cc[VTIME] = 0;
}

namespace {

// Waits for the output to drain, which a signal may interrupt.
bool SetModes(const termios& modes) {
  while (tcsetattr(STDIN_FILENO, TCSADRAIN, &modes) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

bool TakeRawModes() {
  return SetModes(rawModes);
}

bool SignalKeysAsBytes() {
  rawModes.c_lflag &= ~ISIG;
  return SetModes(rawModes);
}

bool GiveModesBack() {
  return SetModes(savedModes);
}

// The ending handlers' last step, right before the exit: a signal may interrupt it, as it may
// interrupt SetModes. Any other refusal is left unsaid: the handlers come here mostly because
// the terminal has hung up or refuses output, where no line reaches the user, and the handler
// may write only the bytes kept ready beforehand.
void GiveModesBackAtOnce() {
  while (tcsetattr(STDIN_FILENO, TCSANOW, &savedModes) != 0 && errno == EINTR) {
  }
}
