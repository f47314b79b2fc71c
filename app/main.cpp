// junkyard: the game's entry point. Parses the flags, then runs in a window where a display
// exists, otherwise headless.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/cli.h"
#include "app/session.h"
#include "app/windowed.h"

// Returns 2 for a bad command line or output path, 1 for a screenshot that cannot be rendered,
// else the run's own status.
int main(int argc, char** argv) {
  using namespace junk::app;
  std::vector<std::string> args(argv + 1, argv + argc);
  ParseResult parsed = ParseArgs(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "junkyard: %s\nTry 'junkyard --help' for more information.\n", parsed.error.c_str());
    return 2;
  }
  const Options& opts = parsed.options;
  // Answered before any path is checked or window opened; given both flags, help wins.
  if (opts.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (opts.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }
  // Checked before the run, so that a bad output path is reported before anything is played.
  for (const auto& [path, what] : {std::pair{opts.report, "the report"}, std::pair{opts.record, "the recording"},
                                    std::pair{opts.frameCosts, "the frame costs"}}) {
    if (path.empty()) continue;
    if (std::string why = ReportPathProblem(path); !why.empty()) {
      std::fprintf(stderr, "junkyard: cannot write %s to '%s': %s\n", what, path.c_str(), why.c_str());
      return 2;
    }
  }
  if (!opts.headless) {
    std::string why;
    // On failure, why holds the reason that both messages below print.
    if (WindowAvailable(why)) return RunWindowed(opts);
    if (!opts.screenshot.empty()) {
      // A screenshot needs no visible window: try rendering without any display.
      std::string offscreenWhy;
      if (UseOffscreenVideo(offscreenWhy)) return RunWindowed(opts);
      std::fprintf(stderr, "junkyard: cannot take a screenshot: %s; %s\n", why.c_str(), offscreenWhy.c_str());
      return 1;
    }
    // Only a run without a screenshot gets here, and it can go on without a window.
    std::fprintf(stderr, "junkyard: no window (%s); running headless\n", why.c_str());
  }
  return RunHeadless(opts);
}
