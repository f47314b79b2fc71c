// A run that cannot save: with a file-size limit that no save fits under, the game plays on,
// keeps the last good files as they were, says on exit what was not saved and exits with
// kExitUnsaved; the limit's signal (SIGXFSZ) is an ordinary write error, not a silent death.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "engine/store/settings_store.h"
#include "game/storage/frag_save.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Runs a headless autoplay child for `seconds` of game time under a file-size limit of
/// `limit` bytes (0: none); returns its exit status (-1 when it died of a signal) and its log.
int PlayFor(const std::string& dir, double seconds, rlim_t limit, std::string* log) {
  int fds[2];
  if (pipe(fds) != 0) return -2;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // The output goes to a pipe: a log file would be held to the limit too.
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    if (limit > 0) {
      rlimit r{limit, limit};
      setrlimit(RLIMIT_FSIZE, &r);
    }
    Options o = HeadlessRun(dir);
    o.seconds = seconds;
    _exit(RunHeadless(o));
  }
  close(fds[1]);
  log->clear();
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) log->append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FailedSave, ARunThatCannotSaveSaysSoExitsNonZeroAndKeepsTheLastGoodFiles) {
  const std::string dir = testing::TempDir() + "junk_failed_save_" + std::to_string(getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string log;
  ASSERT_EQ(PlayFor(dir, 60, 0, &log), 0) << log;
  const std::string store = dir + "/settings.db", frags = dir + "/" + FragSaveLoad::kFileName;
  ASSERT_TRUE(fs::exists(frags));
  const std::string storeBefore = ReadFile(store), fragsBefore = ReadFile(frags);
  float moneyBefore = 0;
  {
    SettingsStore s;
    ASSERT_TRUE(s.Open(store));
    moneyBefore = s.GetFloat("Game.Currency.Money", 0);
  }

  // No file may grow past one byte: every save of the second run fails.
  const int status = PlayFor(dir, 60, 1, &log);
  EXPECT_EQ(status, kExitUnsaved) << log;
  EXPECT_NE(log.find("progress since the last good save was NOT saved"), std::string::npos) << log;
  EXPECT_EQ(ReadFile(store), storeBefore);
  EXPECT_EQ(ReadFile(frags), fragsBefore) << "the frag file is never replaced by a cut or empty list";
  SettingsStore s;
  ASSERT_TRUE(s.Open(store));
  EXPECT_EQ(s.GetFloat("Game.Currency.Money", -1), moneyBefore);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace junk::app
