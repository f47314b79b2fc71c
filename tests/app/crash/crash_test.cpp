// Crash recovery: the headless autoplay is killed with SIGKILL at random moments across the
// first three levels and started again on the same data folder each time. After every kill
// the settings store and the frag file must open cleanly, every restart must come back with
// at least what the last save point wrote, and in the end the bot still passes level 3.
//
// Each run is a forked child playing a Session; once its level is up it writes what it
// restored to a small file, so the parent can hold it against the store it read before. A
// frag must never be sold twice: each run also notes, at every commit that reached the disk,
// which frags the saved money has paid for, and the next run on that level must find every one
// of them gone.
// JUNK_CRASH_SEED picks other kill moments (the seed is printed).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "engine/store/files.h"
#include "engine/store/settings_store.h"
#include "game/coordinator/game_manager.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"
#include "game/core/upgrade_item.h"
#include "game/levels/level_loader.h"
#include "game/storage/frag_save.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

/// The progress a save point leaves behind: in the store, or restored by a running game.
struct Progress {
  int level = 1;
  float money = 0, gems = 0;
  std::map<std::string, int> upgrades;
  std::set<int32_t> gone;  // frags sold or removed

  json ToJson() const {
    return {{"level", level}, {"money", money}, {"gems", gems}, {"upgrades", upgrades}, {"gone", gone}};
  }
  static Progress FromJson(const json& j) {
    Progress p;
    p.level = j.at("level").get<int>();
    p.money = j.at("money").get<float>();
    p.gems = j.at("gems").get<float>();
    p.upgrades = j.at("upgrades").get<std::map<std::string, int>>();
    p.gone = j.at("gone").get<std::set<int32_t>>();
    return p;
  }
};

std::set<int32_t> GoneFrags() {
  std::set<int32_t> out;
  for (const FragSaveData& r : FragSaveLoad::Records())
    if (r.State == FragSaveState::delete_) out.insert(r.Id);
  return out;
}

/// Appends one line (a single write, so a kill never leaves half of it) to `path`.
void AppendLine(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  const std::string text = line + "\n";
  if (::write(fd, text.data(), text.size()) < 0) _exit(5);
  ::close(fd);
}

const char* const kUpgradeLines[] = {"Scrape", "Trunk", "Scale"};

Options RunOptions(const std::string& dir) {
  return HeadlessRun(dir);
}

/// When a child run dies: at a random wall-clock moment chosen by the parent (it may land in
/// the middle of a frame, a load or a write), or by its own SIGKILL at a moment of game time,
/// optionally only once it has passed a level.
struct KillPlan {
  double atGameSeconds = -1;  // after the resumed level is up; < 0: the parent kills
  bool passALevelFirst = false;
};

/// The child: plays until killed. Writes `checkFile` with what it restored once its level is up,
/// and appends to `commitLog` the frags paid for at each commit that reached the disk.
[[noreturn]] void PlayUntilKilled(const std::string& dir, const std::string& checkFile, const std::string& commitLog,
                                  KillPlan plan) {
  Session s(RunOptions(dir));
  std::string error;
  if (!s.Init(error)) _exit(3);
  ScopedConnection commits = s.engine().Get<SaveBook>().Committed.Subscribe([&] {
    AppendLine(commitLog, json{{"level", Engine::Current().Get<LevelFlow>().Level()}, {"gone", GoneFrags()}}.dump());
  });
  int firstLevel = 0;
  double levelUpAt = -1;
  for (;;) {
    s.Step(1.f / 60.f);
    GameManager* gm = GameManager::Instance();
    const int level = Engine::Current().Get<LevelFlow>().Level();
    if (!gm || !gm->playerData->CanMove || !s.engine().scenes().GetSceneByName(LevelLoader::LevelSceneName(level)))
      continue;
    if (firstLevel == 0) {
      firstLevel = level;
      Progress p;
      p.level = level;
      p.money = gm->MoneyBalance();
      p.gems = gm->GemBalance();
      for (auto& u : gm->upgrades)
        if (u) p.upgrades[u->upgradeName] = u->upgradeLevel;
      p.gone = GoneFrags();
      if (!Files::WriteAtomic(checkFile, p.ToJson().dump())) _exit(4);
    }
    if (plan.atGameSeconds < 0) continue;
    if (levelUpAt < 0 && (!plan.passALevelFirst || level > firstLevel)) levelUpAt = s.simulatedSeconds();
    if (levelUpAt >= 0 && s.simulatedSeconds() - levelUpAt >= plan.atGameSeconds) raise(SIGKILL);
  }
}

class CrashRecovery : public testing::Test {
 protected:
  void SetUp() override {
    dir = testing::TempDir() + "junk_crash_" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  /// What the store holds now; fails the test when it does not open cleanly.
  Progress Saved() {
    SettingsStore store;
    EXPECT_TRUE(store.Open(dir + "/settings.db"));
    EXPECT_EQ(store.movedAsidePath(), "") << "the store was damaged by a kill";
    Progress p;
    p.level = store.GetInt("level", 1);
    p.money = store.GetFloat(std::string(GameManager::currencySaveString) + GameManager::moneyName, 0);
    p.gems = store.GetFloat(std::string(GameManager::currencySaveString) + GameManager::gemName, 0);
    for (const char* line : kUpgradeLines) p.upgrades[line] = store.GetInt(std::string(UpgradeItem::saveString) + line, 0);
    return p;
  }
  void ExpectFragFileReads() {
    const std::string path = dir + "/" + FragSaveLoad::kFileName;
    if (!fs::exists(path)) return;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto text = ObjectSerialiser::DecodeString(bytes, &error);
    ASSERT_TRUE(text) << error;
    EXPECT_TRUE(JsonHelper::FromJson(*text, &error)) << error;
  }

  std::string dir;
};

TEST_F(CrashRecovery, KilledAtRandomMomentsTheGameResumesFromItsLastSaveAndTheBotFinishes) {
  unsigned seed = 1;
  if (const char* s = std::getenv("JUNK_CRASH_SEED")) seed = static_cast<unsigned>(std::strtoul(s, nullptr, 10));
  std::printf("crash seed %u\n", seed);
  std::mt19937 rng(seed);
  using namespace std::chrono;

  constexpr int kKills = 20;
  int checked = 0;
  int soldChecks = 0;
  // The last commit on disk: its level and the frags its money paid for.
  int paidLevel = 0;
  std::set<int32_t> paid;
  for (int k = 0; k < kKills && !HasFatalFailure(); ++k) {
    SCOPED_TRACE("kill " + std::to_string(k + 1));
    const Progress before = Saved();
    const std::string check = dir + "/check-" + std::to_string(k) + ".json";
    const std::string commitLog = dir + "/commits-" + std::to_string(k) + ".jsonl";
    // Every other kill comes from outside at a random moment from the start (loading, the
    // road map, a save, the middle of a frame); the rest at a random moment of play. Twice
    // the run is let through to the next level first, so the kills spread over three levels.
    KillPlan plan;
    if (k % 2 == 1 || k == 6 || k == 12) {
      plan.atGameSeconds = std::uniform_real_distribution<double>(0, 60)(rng);
      plan.passALevelFirst = k == 6 || k == 12;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) PlayUntilKilled(dir, check, commitLog, plan);

    const auto started = steady_clock::now();
    int status = 0;
    if (plan.atGameSeconds < 0) {
      std::this_thread::sleep_for(milliseconds(std::uniform_int_distribution<int>(20, 500)(rng)));
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    } else {
      pid_t done = 0;
      while ((done = waitpid(child, &status, WNOHANG)) == 0 && steady_clock::now() - started < seconds(120))
        std::this_thread::sleep_for(milliseconds(5));
      if (done == 0) {  // a run that never got to its moment
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
      }
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run ended by itself, status " << status;
    EXPECT_LT(steady_clock::now() - started, seconds(110)) << "the run never reached its kill moment";

    if (fs::exists(check)) {
      ++checked;
      std::ifstream in(check);
      Progress restored = Progress::FromJson(json::parse(in));
      EXPECT_GE(restored.level, before.level);
      EXPECT_GE(restored.money, before.money);
      EXPECT_GE(restored.gems, before.gems);
      for (auto& [line, level] : before.upgrades) EXPECT_GE(restored.upgrades[line], level) << line;
      if (restored.level == paidLevel) {
        ++soldChecks;
        for (int32_t id : paid) EXPECT_TRUE(restored.gone.count(id)) << "frag " << id << " was paid for and is back";
      }
    }
    if (std::ifstream in(commitLog); in) {
      std::string line, last;
      while (std::getline(in, line))
        if (!line.empty()) last = line;
      if (!last.empty()) {
        const json c = json::parse(last);
        paidLevel = c.at("level").get<int>();
        paid = c.at("gone").get<std::set<int32_t>>();
      }
    }
    Progress after = Saved();
    EXPECT_GE(after.level, before.level) << "a passed level is never lost";
    std::printf("kill %d (%s): level %d, money %.0f, upgrades %d/%d\n", k + 1,
                plan.atGameSeconds < 0 ? "from outside" : "in play", after.level, after.money, after.upgrades["Scrape"],
                after.upgrades["Trunk"]);
    ExpectFragFileReads();
  }
  EXPECT_GE(checked, kKills / 2) << "most restarts got as far as their level";
  EXPECT_GE(soldChecks, 3) << "restarts came back to a level with frags already paid for";
  EXPECT_GE(Saved().level, 3) << "the kills spread over the first three levels";

  // Left alone, the bot finishes what is left of the first three levels.
  const int left = 4 - Saved().level;
  if (left > 0) {
    Options o = RunOptions(dir);
    o.levels = left;
    Session s(o);
    std::string error;
    ASSERT_TRUE(s.Init(error)) << error;
    while (!s.ShouldStop() && s.simulatedSeconds() < 2400) s.Step(1.f / 60.f);
    EXPECT_EQ(s.engine().Find<RunStats>()->levelsPassed, left) << s.ProgressLine();
    s.Quit();
  }
  EXPECT_GE(Saved().level, 4);
  ExpectFragFileReads();
}

}  // namespace
}  // namespace junk::app
