// Prints, for each step of the standard run, the bytes the project's diff renderer sends and
// the bytes a full-repaint renderer sends (every cell of every frame, as a fresh renderer
// does), as JSON lines. Run in an empty scratch directory given as the argument.

#include <unistd.h>

#include <cstdio>

#include "bench/frame_sequence.h"
#include "console/renderer.h"

int main(int argc, char** argv) {
  if (argc != 2 || chdir(argv[1]) != 0) {
    std::fprintf(stderr, "usage: bhr_frame_bytes SCRATCH_DIRECTORY\n");
    return 2;
  }
  WriteSettingsFile(0, 1, 1);
  std::vector<Step> steps = StandardSteps();
  RecordRun(steps);

  const TerminalCaps caps = AnsiTerminalCaps();
  // What the terminal backend writes once before the first frame.
  const std::string start = caps.resetColours + caps.clear;
  Renderer diff;
  StartRenderer(diff, caps);
  for (size_t i = 0; i < steps.size(); ++i) {
    size_t diffBytes = i == 0 ? start.size() : 0;
    size_t fullBytes = diffBytes;
    for (const Frame& frame : steps[i].frames) {
      diffBytes += RenderScreen(diff, frame.screen, frame.written).size();
      Renderer full;
      StartRenderer(full, caps);
      fullBytes += RenderScreen(full, frame.screen, frame.written).size();
    }
    std::printf("{\"step\": \"%s\", \"frames\": %zu, \"diff\": %zu, \"full\": %zu}\n",
                steps[i].name.c_str(), steps[i].frames.size(), diffBytes, fullBytes);
  }
  return 0;
}
