// Test helpers for file code: a scratch folder removed after each test, and a log capture.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace junk::test {

/// Collects log lines while alive.
class LogCapture {
 public:
  LogCapture() {
    old_ = Log::SetSink([this](LogLevel level, const std::string& line) { lines.push_back({level, line}); });
  }
  ~LogCapture() { Log::SetSink(std::move(old_)); }
  /// Lines containing every one of `parts`.
  int Count(std::initializer_list<std::string> parts) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](auto& l) {
      return std::all_of(parts.begin(), parts.end(), [&](auto& p) { return l.second.find(p) != std::string::npos; });
    }));
  }
  int Errors() const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.first == LogLevel::Error; }));
  }
  std::string All() const {
    std::string s;
    for (auto& l : lines) s += l.second + "\n";
    return s;
  }
  std::vector<std::pair<LogLevel, std::string>> lines;

 private:
  Log::Sink old_;
};

// Simulates a full disk: any write past `bytes` into a file fails (root ignores permissions,
// so read-only files cannot stand in for this).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit r = old_;
    r.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &r);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

/// Everything under `dir`: each entry's relative path with its kind, mode, size, change time and
/// (for files) bytes, so that two snapshots differ when anything was created, removed or touched.
inline std::map<std::string, std::string> FolderSnapshot(const std::string& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    std::string v = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                    std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    if (S_ISREG(st.st_mode)) {
      std::ifstream in(it->path(), std::ios::binary);
      v += " " + std::string(std::istreambuf_iterator<char>(in), {});
    }
    out[std::filesystem::relative(it->path(), dir).string()] = v;
  }
  return out;
}

/// The unprivileged user and group a child drops to (nobody / nogroup).
inline constexpr uid_t kNobody = 65534;

/// Runs `body` in a forked child that has dropped root for the user `kNobody`, for whom file
/// modes deny access as they do for any player (root ignores them). The child's answer is
/// what `body` returns: empty when all was as expected, else what was wrong. Returns nullopt
/// when privileges cannot be dropped (the caller skips with that reason); a child that dies
/// answers with how it died.
inline std::optional<std::string> RunAsNobody(const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return std::string("no pipe");
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return std::string("no fork");
  if (pid == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(125);
    const std::string answer = body();
    for (size_t at = 0; at < answer.size();) {
      const ssize_t n = ::write(fds[1], answer.data() + at, answer.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string answer;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) answer.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 125) return std::nullopt;
  if (WIFSIGNALED(status)) return answer + "\nthe child died of signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return answer + "\nthe child exited with " + std::to_string(WEXITSTATUS(status));
  return answer;
}

/// A fresh folder per test.
class ScratchDir : public ::testing::Test {
 public:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "junk-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string Path(const std::string& name) const { return (std::filesystem::path(dir) / name).string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  /// Names in the folder, sorted.
  std::vector<std::string> List() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string dir;
};

/// A fresh folder and a fresh engine per test; the engine goes first, while the folder exists.
class ScratchEngine : public ScratchDir {
 public:
  void SetUp() override {
    ScratchDir::SetUp();
    engine = std::make_unique<Engine>();
  }
  void TearDown() override {
    engine.reset();
    ScratchDir::TearDown();
  }
  std::unique_ptr<Engine> engine;
};

}  // namespace junk::test
