/*
 * Chooses the folder the content is read from: the one installed beside the running executable if
 * it holds a scene list, else the path fixed at build time.
 */
#include "app/content_dir.h"

#include <filesystem>
#include <system_error>

namespace junk::app {

namespace fs = std::filesystem;

std::string FindContentDir(const std::string& exe, const std::string& relativeDir, const std::string& builtIn) {
  if (exe.empty() || relativeDir.empty()) return builtIn;
  // "/opt/bin/junkyard" with "../share/junkyard" gives "/opt/share/junkyard".
  const fs::path installed = (fs::path(exe).parent_path() / relativeDir).lexically_normal();
  // The scene list is what a run cannot start without; a folder without it is not ours.
  std::error_code ec;
  if (fs::is_regular_file(installed / "scenes" / "list.json", ec)) return installed.string();
  return builtIn;
}

std::string DefaultContentDir() {
#ifdef JUNK_DEFAULT_CONTENT_DIR
  const std::string builtIn = JUNK_DEFAULT_CONTENT_DIR;
#else
  const std::string builtIn = "content";
#endif
#ifdef JUNK_INSTALLED_CONTENT_DIR
  const std::string relative = JUNK_INSTALLED_CONTENT_DIR;
#else
  const std::string relative;
#endif
  std::error_code ec;
  // If the link cannot be read, the empty exe makes FindContentDir return builtIn.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return FindContentDir(ec ? std::string() : exe.string(), relative, builtIn);
}

}  // namespace junk::app
