// The stages of a level, in the order a level goes through them; saved as "LevelStage".
#pragma once

namespace junk {

enum class LevelStage { Scrape = 0, Renovation = 1, Decoration = 2 };

/// The stage's name as the saved timers and reports spell it.
inline const char* LevelStageName(LevelStage s) {
  switch (s) {
    case LevelStage::Renovation: return "Renovation";
    case LevelStage::Decoration: return "Decoration";
    default: return "Scrape";
  }
}

}  // namespace junk
