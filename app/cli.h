// Command-line flags of the junkyard executable (GNU style: --flag VALUE or --flag=VALUE).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace junk::app {

struct Options {
  bool headless = false;
  bool autoplay = false;
  bool demo = false;         // window only: show the renderer's demo scene
  std::optional<std::string> dataDir;
  std::string contentDir;
  uint64_t seed = 1;
  int level = 0;             // 0: start on the road map as a player would
  int levels = 0;            // 0: no limit
  double seconds = 0;        // 0: no limit (simulated seconds)
  int fragScale = 1;         // each yard holds this many times its frags (extra wrecks)
  std::string report;        // JSON report path, empty for none
  std::string screenshot;    // PNG path, empty for none
  int frames = 0;            // frames to render before the screenshot
  int windowWidth = 540;
  int windowHeight = 960;
  std::string language;      // "zh" or "en" for this run, empty: the stored or the system's
  std::string openPanel;     // a panel opened on the first frame (screenshots), empty for none
  bool showFps = false;       // the frame-rate readout from the start (F2 toggles it)
  bool godPanel = false;      // the debug panel open from the start (F3 toggles it)
  std::string showDisplay;    // a failure display to open a second into the level
  std::string displayLanguage;  // "zh" or "en" for that display, empty: as saved
  std::vector<std::string> wear;  // looks the player puts on at the start (for looking at them)
  bool carryTile = false;         // the player holds a tile throughout (for looking at the pose)
  std::string record;         // write the run's input to this file, empty for none
  std::string replay;         // play this recording back, empty for none
  std::string frameCosts;     // write each frame's cost (µs, one a line) here, empty for none
  bool help = false;
  bool version = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line is fine
};

ParseResult ParseArgs(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();

}  // namespace junk::app
