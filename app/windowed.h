// The windowed front end: an SDL2 window with an OpenGL 3.3 core context.
#pragma once
#include <string>

#include "app/cli.h"

namespace junk::app {

/// Whether a window can be opened here; `why` says what is missing when not.
bool WindowAvailable(std::string& why);
/// Runs the game in a window until it is closed. Returns the exit status.
int RunWindowed(const Options& opts);

}  // namespace junk::app
