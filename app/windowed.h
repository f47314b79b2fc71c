// The windowed front end: an SDL2 window with an OpenGL 3.3 core context, the SDL input
// backend, and screenshots.
#pragma once
#include <string>
#include <vector>

#include "app/cli.h"

namespace junk::app {

/// Whether a window can be opened here; `why` says in one line what is missing when not.
bool WindowAvailable(std::string& why);
/// Switches SDL to its offscreen video driver (EGL, no display needed) for screenshots.
/// False with `why` set when even that cannot start.
bool UseOffscreenVideo(std::string& why);
/// The system's preferred locales from the POSIX variables, for when SDL knows none: the
/// first set of LC_ALL, LC_MESSAGES and LANG, without its encoding ("en_US.UTF-8" gives
/// "en_US"); "C" and "POSIX" name no language. Null arguments count as unset.
std::vector<std::string> LocalesFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang);
/// The system's preferred locales: SDL's list, else LocalesFromEnvironment.
std::vector<std::string> PreferredLocales();
/// Runs the game in a window until it is closed (or the screenshot is written). Returns
/// the exit status.
int RunWindowed(const Options& opts);

}  // namespace junk::app
