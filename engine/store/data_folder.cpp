// Data folder resolution: the flag, then the XDG variable, then the home folder.
#include "engine/store/data_folder.h"

#include <unistd.h>

#include <cstdlib>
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

// Creates the folder (and its parents); empty on success, else the reason.
std::string MakeFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return ec.message();
  if (!fs::is_directory(path, ec)) return "exists and is not a folder";
  // A folder we cannot write to is as good as none: saves would silently fail later.
  if (::access(path.c_str(), W_OK | X_OK) != 0) return "not writable";
  return "";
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
    r.error = "neither --data-dir, XDG_DATA_HOME nor HOME is set";
  } else if (std::string why = MakeFolder(wanted); !why.empty()) {
    r.error = "cannot use the data folder '" + wanted + "': " + why;
  } else {
    r.path = wanted;
    return r;
  }
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  r.path = (tmp / ("junkyard-" + std::to_string(::getuid()))).string();
  r.fallback = true;
  if (std::string why = MakeFolder(r.path); !why.empty()) {
    Log::Error(r.error, "; the temporary folder '", r.path, "' cannot be used either (", why,
               "): progress will not be saved");
    return r;
  }
  Log::Error(r.error, "; saving to the temporary folder '", r.path, "' instead");
  return r;
}

}  // namespace junk
