// Where saved progress lives: the settings store, the frag file, analytics and remote
// configuration all sit in one data folder.
#pragma once
#include <string>

namespace junk {

namespace DataFolder {
/// What a run may do with its data folder.
enum class Access {
  ReadWrite,  ///< progress is read from the folder and saved to it
  ReadOnly,   ///< the folder can be read but not written: its progress is played, nothing is kept
  None,       ///< no folder can be used: the run starts fresh and keeps its progress in memory only
};

struct Result {
  std::string path;  // the folder; empty when `access` is None
  Access access = Access::ReadWrite;
  std::string error;  // why the folder cannot be written (ReadOnly) or used at all (None)

  /// False when progress made in this run is not kept by design (a read-only or missing
  /// folder): saves then stay in memory, and that is not a failed write.
  bool keepsProgress() const { return access == Access::ReadWrite; }
};

/// The folder named by `override` (the --data-dir flag) when not empty, else
/// $XDG_DATA_HOME/junkyard, else $HOME/.local/share/junkyard. It is created if missing.
/// A folder that exists and can be read but not written is used read-only; one that cannot
/// be created, is not a folder or cannot be read is not used at all. Either way one line on
/// the log says what is kept. No shared fallback folder is ever used: another user could
/// have made it, and two different bad folders would end up in one.
Result Resolve(const std::string& override = "");
}  // namespace DataFolder

}  // namespace junk
