// The windowed front end: an SDL2 window with an OpenGL 3.3 core context, the SDL input
// backend, and screenshots.
#pragma once
#include <string>

#include "app/cli.h"

namespace junk::app {

/// Whether a window can be opened here; `why` says in one line what is missing when not.
bool WindowAvailable(std::string& why);
/// Switches SDL to its offscreen video driver (EGL, no display needed) for screenshots.
/// False with `why` set when even that cannot start.
bool UseOffscreenVideo(std::string& why);
/// Runs the game in a window until it is closed (or the screenshot is written). Returns
/// the exit status.
int RunWindowed(const Options& opts);

}  // namespace junk::app
