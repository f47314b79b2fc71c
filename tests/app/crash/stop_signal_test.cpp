// The ways a headless run is stopped from outside: each stop signal ends it like a quit, with
// the money it earned in the store and the report written; a signal ignored when the game
// started stays ignored; and a closed stdout or stderr does not stop it.
//
// Each run is a forked child in RunHeadless with its output in a pipe. The parent reads its
// progress lines and sends the signal once a line shows money earned.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "engine/store/settings_store.h"
#include "game/coordinator/game_manager.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr double kRunSeconds = 90;  // the run's own end, where no signal stops it first

class StopSignal : public testing::Test {
 protected:
  void SetUp() override {
    dir = testing::TempDir() + "junk_signal_" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  /// Forks a headless autoplay run with stdout and stderr into a new pipe; returns the read end.
  int StartRun(const std::string& data, bool ignoreHangup) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    child = fork();
    if (child == 0) {
      dup2(fds[1], STDOUT_FILENO);
      dup2(fds[1], STDERR_FILENO);
      close(fds[0]);
      close(fds[1]);
      if (ignoreHangup) std::signal(SIGHUP, SIG_IGN);  // as nohup leaves it
      Options o = HeadlessRun(data);
      o.seconds = kRunSeconds;
      o.report = data + "/report.json";
      _exit(RunHeadless(o));
    }
    close(fds[1]);
    return fds[0];
  }
  /// Waits for the child, at most a minute; -1 when it had to be killed.
  int Wait() {
    int status = 0;
    const auto started = steady_clock::now();
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (steady_clock::now() - started > seconds(60)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return -1;
      }
      std::this_thread::sleep_for(milliseconds(2));
    }
    return status;
  }
  static double ReportField(const std::string& data, const char* field) {
    std::ifstream in(data + "/report.json");
    if (!in) return -1;
    return nlohmann::json::parse(in).at(field).get<double>();
  }
  static double ReportMoney(const std::string& data) { return ReportField(data, "money"); }
  static double StoredMoney(const std::string& data) {
    SettingsStore store;
    EXPECT_TRUE(store.Open(data + "/settings.db"));
    return store.GetFloat(std::string(GameManager::currencySaveString) + GameManager::moneyName, 0);
  }

  std::string dir;
  pid_t child = -1;
};

/// Reads progress lines until one shows money earned; false at the end of the output. `at`
/// receives the line's game time.
bool ReadUntilMoney(FILE* out, double& money, double* at = nullptr) {
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    const char* m = std::strstr(line, " money=");
    if (m && std::atof(m + 7) > 0) {
      money = std::atof(m + 7);
      if (at) *at = std::strncmp(line, "t=", 2) == 0 ? std::atof(line + 2) : 0;
      return true;
    }
  }
  return false;
}

TEST_F(StopSignal, EachStopSignalEndsTheRunWithItsMoneySaved) {
  struct Case {
    int sig;
    const char* name;
  } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"},
               {SIGUSR1, "SIGUSR1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = dir + "/" + c.name;
    FILE* out = fdopen(StartRun(data, false), "r");
    ASSERT_NE(out, nullptr);
    double seen = 0, seenAt = 0;
    const bool earned = ReadUntilMoney(out, seen, &seenAt);
    kill(child, c.sig);
    while (std::fgetc(out) != EOF) {
    }
    std::fclose(out);
    const int status = Wait();
    ASSERT_TRUE(earned) << "the run ended before it earned money";
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The bot may have spent some of what the line showed before the signal came.
    EXPECT_GE(ReportField(data, "simulated_seconds"), seenAt) << "the report is written on the way out";
    const double reported = ReportMoney(data);
    EXPECT_NEAR(StoredMoney(data), reported, 0.01) << "the money of the run is in the store";
  }
}

TEST_F(StopSignal, AHangupIgnoredAtTheStartLeavesTheRunGoing) {
  FILE* out = fdopen(StartRun(dir, true), "r");
  ASSERT_NE(out, nullptr);
  double seen = 0;
  ASSERT_TRUE(ReadUntilMoney(out, seen));
  kill(child, SIGHUP);
  std::string rest;
  for (int ch; (ch = std::fgetc(out)) != EOF;) rest += static_cast<char>(ch);
  std::fclose(out);
  const int status = Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(rest.find("t=" + std::to_string(static_cast<int>(kRunSeconds)) + "s"), std::string::npos)
      << "the run went on to its own end:\n"
      << rest;
}

TEST_F(StopSignal, AClosedOutputDoesNotStopTheRun) {
  close(StartRun(dir, false));  // nobody reads: every progress line fails with EPIPE
  const int status = Wait();
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GE(ReportMoney(dir), 0) << "the run went on to its end and wrote its report";
}

}  // namespace
}  // namespace junk::app
