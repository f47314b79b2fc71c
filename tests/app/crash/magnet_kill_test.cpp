// A run killed while the magnet sweeps the yard: frags are flying onto the pile, some have
// reached it and been saved there, others still lie where they were. Started again on the same
// folder, the level must hold every frag the frag file names exactly once, where the file says
// it is, and none of those the file counts as gone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "game/collectors/magnet_collector.h"
#include "game/coordinator/game_manager.h"
#include "game/core/save_book.h"
#include "game/levels/level_loader.h"
#include "game/storage/frag.h"
#include "game/storage/frag_save.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;

Options RunOptions(const std::string& dir, bool autoplay) {
  Options o = HeadlessRun(dir, autoplay);
  o.level = 2;
  return o;
}

size_t LooseFrags() {
  size_t n = 0;
  for (GameObject* g : Engine::Current().FindGameObjectsWithTag(FragTags::kCollect))
    if (Frag* f = g->GetComponent<Frag>(); f && f->myCollider && f->myCollider->enabled()) ++n;
  return n;
}

size_t IdleRecords() {
  size_t n = 0;
  for (const FragSaveData& r : FragSaveLoad::Records()) n += r.State == FragSaveState::idle;
  return n;
}

/// The child: the bot plays level 2 until a dozen frags lie about, eight of them settled and
/// recorded, then the game saves (a pause) and the magnet is used;
/// `saveAt` seconds into the sweep the game saves as a pause does (a negative value: no save),
/// and `killAt` seconds into it the process dies.
[[noreturn]] void SweepAndDie(const std::string& dir, float saveAt, float killAt) {
  Session s(RunOptions(dir, true));
  std::string error;
  if (!s.Init(error)) _exit(3);
  MagnetCollector* magnet = nullptr;
  for (int i = 0; i < 60 * 400 && !magnet; ++i) {
    s.Step(kDt);
    if (LevelUp(s) && LooseFrags() >= 12 && IdleRecords() >= 8)
      magnet = Engine::Current().FindObjectOfType<MagnetCollector>();
  }
  if (!magnet) _exit(4);
  s.engine().Get<SaveBook>().SaveIfAllowed();
  magnet->UseMagnet();
  bool saved = false;
  for (float t = 0;; t += kDt) {
    if (!saved && saveAt >= 0 && t >= saveAt) {
      s.engine().Get<SaveBook>().SaveIfAllowed();
      saved = true;
    }
    if (t >= killAt) raise(SIGKILL);
    s.Step(kDt);
  }
}

std::vector<FragSaveData> RecordsOnDisk(const std::string& dir) {
  std::ifstream in(dir + "/" + FragSaveLoad::kFileName, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto text = ObjectSerialiser::DecodeString(bytes);
  if (!text) return {};
  auto records = JsonHelper::FromJson(*text);
  return records ? *records : std::vector<FragSaveData>{};
}

struct KillCase {
  const char* name;
  float saveAt, killAt;  // seconds into the sweep
};

class MagnetKill : public testing::TestWithParam<KillCase> {
 protected:
  void SetUp() override {
    dir = testing::TempDir() + "junk_magnet_kill_" + std::to_string(getpid()) + "_" + GetParam().name;
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_P(MagnetKill, EveryFragComesBackOnceWhereTheFragFileSaysAndNoneThatIsGone) {
  const KillCase& c = GetParam();
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) SweepAndDie(dir, c.saveAt, c.killAt);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run ended by itself, status " << status;

  const std::vector<FragSaveData> records = RecordsOnDisk(dir);
  ASSERT_FALSE(records.empty()) << "the run saved its scraped frags";

  Session s(RunOptions(dir, false));
  std::string error;
  ASSERT_TRUE(s.Init(error)) << error;
  for (int i = 0; i < 60 * 20 && !LevelUp(s); ++i) s.Step(kDt);
  ASSERT_TRUE(LevelUp(s));
  for (int i = 0; i < 60 * 5; ++i) s.Step(kDt);  // the frags restore and finish their scrape

  std::map<int32_t, std::vector<Frag*>> byId;
  for (Frag* f : s.engine().FindObjectsOfType<Frag>())
    if (f->Id() != 0 && f->gameObject().activeInHierarchy() && !f->IsDestroying()) byId[f->Id()].push_back(f);
  for (auto& [id, frags] : byId) EXPECT_EQ(frags.size(), 1u) << "frag " << id << " is doubled";
  int onPile = 0;
  for (const FragSaveData& r : records) {
    auto it = byId.find(r.Id);
    if (r.State == FragSaveState::delete_) {
      EXPECT_TRUE(it == byId.end()) << "frag " << r.Id << " was gone and is back";
      continue;
    }
    ASSERT_TRUE(it != byId.end()) << "frag " << r.Id << " is lost";
    if (r.State != FragSaveState::idle) continue;
    Frag* f = it->second.front();
    EXPECT_TRUE(f->gameObject().CompareTag(FragTags::kCollect)) << "frag " << r.Id << " can be picked up";
    EXPECT_LT(Distance(f->transform().position(), r.Position), 0.05f) << "frag " << r.Id << " lies where it was saved";
    MagnetCollector* magnet = s.engine().FindObjectOfType<MagnetCollector>();
    if (magnet && Distance(r.Position, magnet->collectPos->transform().position()) < 4.f) ++onPile;
  }
  if (c.saveAt >= FragsCollector::kSweepTime + FragsCollector::kSettleTime) {  // the sweep is over
    EXPECT_GT(onPile, 0) << "frags saved on the pile come back on it";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Collectors, MagnetKill,
    testing::Values(KillCase{"UnsavedSweep", -1.f, 1.5f}, KillCase{"SavedWhileFlying", 0.25f, 0.35f},
                    KillCase{"SavedHalfway", 2.5f, 2.6f}, KillCase{"SavedAfterTheSweep", 5.6f, 5.7f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace junk::app
