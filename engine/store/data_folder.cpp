// Data folder resolution: the flag, then the XDG variable, then the home folder.
#include "engine/store/data_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace junk {

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Creates the folder (and its parents) and says how far it can be used; `why` gets the reason
// when it cannot be written or used.
DataFolder::Access MakeFolder(const std::string& path, std::string& why) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // A folder that already exists where its parent cannot be written reports an error here.
  if (ec && !fs::is_directory(path)) {
    why = "cannot be made (" + ec.message() + ")";
    return DataFolder::Access::None;
  }
  if (!fs::is_directory(path, ec)) {
    why = "exists and is not a folder";
    return DataFolder::Access::None;
  }
  if (::access(path.c_str(), R_OK | X_OK) != 0) {
    why = std::string("cannot be read (") + std::strerror(errno) + ")";
    return DataFolder::Access::None;
  }
  if (::access(path.c_str(), W_OK) != 0) {
    why = std::string("cannot be written (") + std::strerror(errno) + ")";
    return DataFolder::Access::ReadOnly;
  }
  return DataFolder::Access::ReadWrite;
}

}  // namespace

DataFolder::Result DataFolder::Resolve(const std::string& override) {
  Result r;
  std::string wanted;
  if (!override.empty()) {
    wanted = override;
  } else if (std::string xdg = Env("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute()) {
    // Relative values are invalid by the XDG rules and are ignored.
    wanted = (fs::path(xdg) / "junkyard").string();
  } else if (std::string home = Env("HOME"); !home.empty()) {
    wanted = (fs::path(home) / ".local" / "share" / "junkyard").string();
  }
  if (wanted.empty()) {
    r.access = Access::None;
    r.error = "neither --data-dir, XDG_DATA_HOME nor HOME is set";
  } else {
    std::string why;
    r.access = MakeFolder(wanted, why);
    if (r.access != Access::None) r.path = wanted;
    if (!why.empty()) r.error = "the data folder '" + wanted + "' " + why;
  }
  switch (r.access) {
    case Access::ReadWrite:
      break;
    case Access::ReadOnly:
      Log::Warn(r.error, ": the saved progress in it is played, but progress made in this run will not be kept");
      break;
    case Access::None:
      Log::Error(r.error, ": the game starts fresh and its progress is kept in memory only, not after it ends");
      break;
  }
  return r;
}

}  // namespace junk
