// Where a run reads its scenes, strings and tuning when --content-dir does not say.
#pragma once
#include <string>

namespace junk::app {

/// The content folder of an installed game: `relativeDir` taken from the folder of the
/// executable `exe` (bin/../share/junkyard in an installed tree, wherever the tree was put),
/// when that folder holds a scene list. Otherwise `builtIn`, the source tree's content a run
/// from the build folder reads.
std::string FindContentDir(const std::string& exe, const std::string& relativeDir, const std::string& builtIn);

/// FindContentDir for this process (/proc/self/exe) and the layout it was built to install into.
std::string DefaultContentDir();

}  // namespace junk::app
