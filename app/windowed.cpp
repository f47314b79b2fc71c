#include "app/windowed.h"

namespace junk::app {

bool WindowAvailable(std::string& why) {
  why = "this build has no window backend";
  return false;
}

int RunWindowed(const Options&) { return 1; }

}  // namespace junk::app
