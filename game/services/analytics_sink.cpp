// The analytics record's line form and the local file sink with its rotation.
#include "game/services/analytics_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/store/files.h"

namespace junk {

std::string AnalyticsRecord::ToJsonLine() const {
  // Ordered: the fields read in the same order on every line.
  nlohmann::ordered_json j = {{"service", service}, {"event", event}, {"parameters", parameters},
                      {"value", value},     {"time", time},   {"level", level}};
  // Texts come from the game, but a service's data could hold anything: never throw on it.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

JsonlFileSink::JsonlFileSink(std::string path, uint64_t maxBytes) : path_(std::move(path)), maxBytes_(maxBytes) {}

void JsonlFileSink::Record(const AnalyticsRecord& record) {
  const std::string line = record.ToJsonLine() + "\n";
  if (!sizeKnown_) {
    struct stat st {};
    size_ = ::stat(path_.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    sizeKnown_ = true;
  }
  if (size_ > 0 && size_ + line.size() > maxBytes_) Rotate();
  std::string why;
  if (Append(line, &why)) {
    size_ += line.size();
    return;
  }
  ++failed_;
  if (reported_) return;
  reported_ = true;
  Log::Warn("analytics: cannot write '", path_, "' (", why, "); events are not kept in the file");
}

bool JsonlFileSink::Append(const std::string& line, std::string* why) {
  // A pipe or a device in the file's place would block or swallow the lines: refuse it.
  if (const std::string kind = Files::NotRegularKind(path_); !kind.empty()) {
    *why = "it is " + kind + ", not a file";
    return false;
  }
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    *why = std::strerror(errno);
    return false;
  }
  // One write call per line: a killed process leaves whole lines (or a last partial one that
  // a reader skips), never two lines run together from two writers.
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  return true;
}

void JsonlFileSink::Rotate() {
  size_ = 0;
  if (std::rename(path_.c_str(), PreviousPath().c_str()) == 0) return;
  // The folder refuses the rename: start the file over rather than let it grow without end.
  if (::truncate(path_.c_str(), 0) != 0 && !reported_) {
    reported_ = true;
    Log::Warn("analytics: cannot start '", path_, "' over (", std::strerror(errno), ")");
  }
}

}  // namespace junk
