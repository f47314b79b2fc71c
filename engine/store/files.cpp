// Files: whole reads, atomic replacement, moving damaged files aside; JSON on top of them.
#include "engine/store/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/core/log.h"

namespace junk {

namespace {

std::string ErrnoText(int err) { return std::strerror(err); }

std::string ParentOf(const std::string& path) {
  std::filesystem::path p(path);
  std::string dir = p.parent_path().string();
  return dir.empty() ? "." : dir;
}

// Writes everything, retrying short writes and interrupted calls.
bool WriteFully(int fd, std::string_view bytes, int* err) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = errno;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Renames without replacing an existing target. Falls back to check-then-rename on file
// systems without RENAME_NOREPLACE.
bool RenameNoReplace(const std::string& from, const std::string& to, int* err) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) {
    *err = errno;
    return false;
  }
  if (Files::Exists(to)) {
    *err = EEXIST;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  *err = errno;
  return false;
}

}  // namespace

// Files ------------------------------------------------------------------------------------
bool Files::Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

}  // namespace

std::string Files::NotRegularKind(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return "";
  return KindOf(st.st_mode);
}

std::optional<std::string> Files::ReadAll(const std::string& path, size_t maxBytes, std::string* why) {
  auto refuse = [&](const std::string& reason) -> std::optional<std::string> {
    if (why) *why = reason;
    else Log::Error("cannot read '", path, "': ", reason);
    return std::nullopt;
  };
  // A pipe or a device in a game file's place would block the read (or the open) forever, and
  // opening some devices does something by itself: look before opening.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    const int err = errno;
    if (why) *why = err == ENOENT ? "file not found" : ErrnoText(err);
    if (err == ENOENT) return std::nullopt;
    return refuse(ErrnoText(err));
  }
  if (!S_ISREG(st.st_mode)) return refuse(std::string("it is ") + KindOf(st.st_mode) + ", not a regular file");
  // Non-blocking, in case something else was put there since the look above.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    if (err == ENOENT) {
      if (why) *why = "file not found";
      return std::nullopt;
    }
    return refuse(ErrnoText(err));
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(std::string("it is ") + KindOf(st.st_mode) + ", not a regular file");
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    return refuse(Log::Concat(st.st_size, " bytes is more than the ", maxBytes, " allowed"));
  }
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return refuse(ErrnoText(err));
    }
    if (n == 0) break;
    // The file may grow while we read it; the cap holds regardless.
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      return refuse(Log::Concat("more than the ", maxBytes, " bytes allowed"));
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

bool Files::WriteAtomic(const std::string& path, std::string_view bytes) {
  const std::string dir = ParentOf(path);
  std::string tmp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    Log::Error("cannot save '", path, "': cannot create a temporary file in '", dir, "': ", ErrnoText(errno));
    return false;
  }
  int err = 0;
  const char* step = "write";
  bool ok = WriteFully(fd, bytes, &err);
  if (ok) {
    step = "flush";
    if (::fsync(fd) != 0) {
      ok = false;
      err = errno;
    }
  }
  // mkstemp makes the file 0600; saved files are ordinary user files.
  ::fchmod(fd, 0644);
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
    step = "close";
  }
  if (ok) {
    step = "rename";
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
      ok = false;
      err = errno;
    }
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    Log::Error("cannot save '", path, "' (", step, " failed: ", ErrnoText(err), "); the previous file is kept");
    return false;
  }
  // Without flushing the folder a power loss can forget the rename itself.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

std::optional<std::string> Files::MoveAside(const std::string& path, const std::string& reason) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  const std::string base = path + ".damaged-" + stamp;
  int err = 0;
  for (int n = 1; n < 1000; ++n) {
    std::string target = n == 1 ? base : base + "-" + std::to_string(n);
    if (RenameNoReplace(path, target, &err)) {
      Log::Error(reason, ": '", path, "' was moved aside to '", target, "'");
      return target;
    }
    if (err != EEXIST) break;
  }
  Log::Error(reason, ": '", path, "' could not be moved aside: ", ErrnoText(err));
  return std::nullopt;
}

// Json -------------------------------------------------------------------------------------
namespace {

// Deepest bracket nesting outside strings. nlohmann's parser is iterative, but copying and
// printing a value recurse, so a hostile file must not get that far.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// Line and column (both from 1) of a byte offset.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t offset) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return {line, col};
}

}  // namespace

std::optional<nlohmann::json> Json::Parse(std::string_view text, const std::string& name, std::string* error) {
  if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
    if (error) *error = Log::Concat(name, ": nested deeper than ", kMaxDepth, " levels");
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte is one past the offending character.
    auto [line, col] = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
    std::string what = e.what();
    // Keep nlohmann's explanation, drop its own prefix and position.
    if (auto p = what.find("column "); p != std::string::npos)
      if (auto q = what.find(": ", p); q != std::string::npos) what = what.substr(q + 2);
    if (error) *error = Log::Concat(name, ":", line, ":", col, ": ", what);
  } catch (const std::exception& e) {
    if (error) *error = Log::Concat(name, ": ", e.what());
  }
  return std::nullopt;
}

std::optional<nlohmann::json> Json::Load(const std::string& path, std::string* error) {
  std::string message;
  std::optional<nlohmann::json> out;
  std::string why;
  if (!Files::Exists(path)) {
    message = path + ": file not found";
  } else if (auto text = Files::ReadAll(path, Files::kDefaultMaxBytes, &why)) {
    out = Parse(*text, path, &message);
  } else {
    message = path + ": cannot be read (" + why + ")";
  }
  if (!out) {
    Log::Error(message);
    if (error) *error = message;
  }
  return out;
}

bool Json::SaveAtomic(const std::string& path, const nlohmann::json& value) {
  // Invalid UTF-8 in a string is replaced rather than thrown: a save must not fail on it.
  std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  return Files::WriteAtomic(path, text);
}

}  // namespace junk
