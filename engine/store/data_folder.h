// Where saved progress lives: the settings store, the frag file, analytics and remote
// configuration all sit in one data folder.
#pragma once
#include <string>

namespace junk {

namespace DataFolder {
struct Result {
  std::string path;    // the folder to use (exists unless even the fallback failed)
  bool fallback = false;  // the wanted folder could not be made; `path` is a temporary one
  std::string error;   // why the wanted folder could not be used
};

/// The folder named by `override` (the --data-dir flag) when not empty, else
/// $XDG_DATA_HOME/junkyard, else $HOME/.local/share/junkyard. It is created if missing. If
/// it cannot be created, the error is logged and a folder under the system's temporary
/// folder is used instead (progress then does not outlive the machine's temp cleanup).
Result Resolve(const std::string& override = "");
}  // namespace DataFolder

}  // namespace junk
