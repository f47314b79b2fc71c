// Test helpers for file code: a scratch folder removed after each test, and a log capture.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
