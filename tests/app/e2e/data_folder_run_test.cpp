// Runs on a data folder that is not simply there for the taking: one in use by another game,
// one that can be read but not written, and none usable at all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "engine/core/log.h"
#include "engine/store/folder_lock.h"
#include "engine/store/prefs.h"
#include "engine/store/settings_store.h"
#include "game/coordinator/game_manager.h"
#include "game/levels/level_loader.h"
#include "game/storage/frag.h"
#include "game/storage/frag_save.h"
#include "tests/engine/store/scratch.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;
using test::FolderSnapshot;
using test::RunAsNobody;

// Runs sessions on data folders that are locked by another game, left behind by a killed one,
// readable only, or not folders at all. Some cases need a separate process, to run the whole
// program, to die by a signal or to give up root rights, and these report back through an exit
// status or a returned string because a child's memory is not shared with the test. Snapshots of
// the folder taken before and after show whether a game wrote to it. Warnings and errors are
// gathered by a log sink for the length of each test.
class DataFolderRun : public testing::Test {
 protected:
  void SetUp() override {
    root = testing::TempDir() + "junk_folder_" + std::to_string(getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    fs::create_directories(root + "/data");
    // The unprivileged child of the read-only case must reach the folder.
    fs::permissions(root, fs::perms(0755));
    previousSink = Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warning) problems.push_back(line);
    });
  }
  void TearDown() override {
    Log::SetSink(previousSink);
    std::error_code ec;
    // The read-only case leaves the folder at 0555, and without write permission an ordinary user
    // could not delete its contents. The error code keeps a failure here from throwing.
    fs::permissions(data(), fs::perms(0755), ec);
    fs::remove_all(root);
  }
  std::string data() const { return root + "/data"; }

  Options RunOptions(const std::string& dataDir) const {
    return HeadlessRun(dataDir, false);
  }
  /// Plays the start of the run until a level scene is up; its name.
  static std::string LoadedLevel(Session& s) {
    // At most 1200 steps. It returns as soon as the scene exists, without a further step, so
    // callers that need the frags settled must step on themselves.
    for (int i = 0; i < 60 * 20; ++i) {
      for (int n = 1; n <= LevelLoader::MaxLevel; ++n)
        if (s.engine().scenes().GetSceneByName("Level_" + std::to_string(n))) return "Level_" + std::to_string(n);
      s.Step(kDt);
    }
    return "";
  }
  int ProblemsMentioning(const std::string& text) const {
    int n = 0;
    for (const std::string& p : problems) n += p.find(text) != std::string::npos;
    return n;
  }

  std::string root;
  std::vector<std::string> problems;
  Log::Sink previousSink;
};

// One game per folder ---------------------------------------------------------------------------

TEST_F(DataFolderRun, ASecondGameOnAFolderInUseIsRefusedWithItsOwnExitStatus) {
  // Held by pointer so that the test can end this game with reset while the test goes on.
  auto first = std::make_unique<Session>(RunOptions(data()));
  std::string error;
  ASSERT_TRUE(first->Init(error)) << error;
  EXPECT_TRUE(first->progressKept());

  {
    // Same process as the first game, so the refusal must not depend on the holder being another
    // process. The error has to name the folder and the holder's process id, here our own.
    Session second(RunOptions(data()));
    EXPECT_FALSE(second.Init(error));
    EXPECT_EQ(second.initExitStatus(), kExitDataFolderInUse);
    EXPECT_NE(error.find("'" + data() + "'"), std::string::npos) << error;
    EXPECT_NE(error.find("process " + std::to_string(getpid())), std::string::npos) << error;
  }

  // The whole program in another process: it stops before touching the saves.
  const auto before = FolderSnapshot(data());
  // Output still buffered at the fork would be copied into the child and could be printed twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Options o = RunOptions(data());
    o.seconds = 5;
    // _exit skips destructors and exit handlers, so the child neither ends its copy of the first
    // session nor goes on into the fixture's TearDown, which would delete the folder under the
    // parent.
    _exit(RunHeadless(o));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kExitDataFolderInUse);
  EXPECT_EQ(FolderSnapshot(data()), before) << "the refused game wrote nothing";

  // Games on other folders run beside it, as tests and tools run several in one process.
  {
    // SetUp makes only the data folder, so this one does not exist yet when the session starts.
    Session elsewhere(RunOptions(root + "/other"));
    EXPECT_TRUE(elsewhere.Init(error)) << error;
  }

  first.reset();
  Session next(RunOptions(data()));
  EXPECT_TRUE(next.Init(error)) << "the folder is free once the first game has ended: " << error;
}

TEST_F(DataFolderRun, AGameKilledWhilePlayingNeverKeepsTheNextOut) {
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Session s(RunOptions(data()));
    std::string error;
    // Exit codes 3 and 4 tell a failed start from a kill that did not take effect. The parent
    // prints the code if the child was not ended by a signal.
    if (!s.Init(error)) _exit(3);
    for (int i = 0; i < 30; ++i) s.Step(kDt);
    // SIGKILL cannot be caught, so neither Quit nor a destructor runs and the folder is left as a
    // crash would leave it.
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child exited with " << WEXITSTATUS(status);
  // The lock file outlives the killed game, so its mere presence must not count as the folder
  // being in use.
  ASSERT_TRUE(fs::exists(data() + "/" + FolderLock::kFileName));

  Session next(RunOptions(data()));
  std::string error;
  EXPECT_TRUE(next.Init(error)) << error;
  EXPECT_EQ(ProblemsMentioning("in use"), 0);
}

// A folder that can only be read ------------------------------------------------------------------

TEST_F(DataFolderRun, AFolderThatCanOnlyBeReadIsPlayedFromAndLeftAsItWas) {
  // Earlier progress: level 2 with money, an upgrade and one frag sold.
  {
    SettingsStore store;
    ASSERT_TRUE(store.Open(data() + "/settings.db"));
    store.SetInt("level", 2);
    store.SetFloat(std::string(GameManager::currencySaveString) + GameManager::moneyName, 57);
    store.SetInt("Game.Upgrade.Scrape", 3);
  }
  // A real session supplies the id, since the record must match a frag that exists in level 2. The
  // session ends with its block, before the frag file is written, and so cannot overwrite it.
  int32_t sold = 0;
  {
    Session s(RunOptions(data()));
    std::string error;
    ASSERT_TRUE(s.Init(error)) << error;
    ASSERT_EQ(LoadedLevel(s), "Level_2");
    std::vector<Frag*> frags = s.engine().FindObjectsOfType<Frag>(true);
    std::erase_if(frags, [](Frag* f) { return f->renovFragManag.Valid(); });  // the renovation's tile slots
    ASSERT_FALSE(frags.empty());
    sold = frags.front()->Id();
  }
  ASSERT_TRUE(ObjectSerialiser::SaveObjectAt(
      JsonHelper::ToJson({FragSaveData(sold, Vec3(0, 0, 0), Quat(1, 0, 0, 0), FragSaveState::delete_)}),
      data() + "/" + FragSaveLoad::kFileName));
  // Mode 0555 lets files be listed and read but none be created, renamed or removed. The snapshot
  // comes after the change, so it describes the folder as the game finds it.
  fs::permissions(data(), fs::perms(0555));
  const auto before = FolderSnapshot(data());
  problems.clear();

  // Root ignores permission bits, so the game has to run without them. Expectations that fail in
  // the child would not reach this test, so failures are collected as text and returned, and an
  // empty text means success.
  std::optional<std::string> answer = RunAsNobody([&]() -> std::string {
    std::string wrong;
    auto expect = [&](bool ok, const std::string& what) {
      if (!ok) wrong += what + "\n";
    };
    {
      Options o = RunOptions(data());
      // The bot has to play, so that there is progress the game would normally save.
      o.autoplay = true;
      Session s(o);
      std::string error;
      if (!s.Init(error)) return "the game did not start: " + error;
      expect(!s.progressKept(), "the session claims to keep progress");
      expect(LoadedLevel(s) == "Level_2", "the saved level is not played");
      for (int i = 0; i < 30; ++i) s.Step(kDt);  // the frags read their records a moment after the load
      expect(GameManager::Instance()->MoneyBalance() == 57.f, "the saved money is not there");
      expect(Prefs::GetInt("Game.Upgrade.Scrape", 0) == 3, "the saved upgrade is not there");
      bool soldIsGone = true;
      // A sold frag may still be listed while it is being destroyed, and that counts as gone.
      for (Frag* f : s.engine().FindObjectsOfType<Frag>(true))
        if (f->Id() == sold && !f->gameObject().IsDestroying()) soldIsGone = false;
      expect(soldIsGone, "the frag sold earlier is back in the yard");
      expect(FragSaveLoad::GetData(sold).State == FragSaveState::delete_, "the frag record was not read");
      for (int i = 0; i < 60 * 20; ++i) s.Step(kDt);  // the bot scrapes, carries and sells
      // SaveData must report success here even though nothing can reach the disk.
      expect(FragSaveLoad::ReadOnly() && FragSaveLoad::SaveData(), "a frag save is not kept in memory");
      expect(Prefs::Store().readOnly() && Prefs::Store().unsavedCount() == 0, "the store is not read-only");
      s.Quit();
    }
    // Counted after the session's block, so lines logged while quitting are included, and before
    // RunHeadless starts another game that could log its own.
    expect(ProblemsMentioning("will not be kept") == 1, "no single line says that progress is not kept");
    expect(problems.size() == 1, "other problems were reported");
    // The collected log lines exist only in the child, so they travel back with the failures.
    if (!wrong.empty())
      for (const std::string& p : problems) wrong += "  logged: " + p + "\n";
    // The whole program: nothing failed, so it succeeds.
    Options o = RunOptions(data());
    o.seconds = 2;
    expect(RunHeadless(o) == 0, "the headless run did not exit 0");
    return wrong;
  });
  // No answer means the child could not give up its rights, which says nothing about the game, so
  // the test is skipped.
  if (!answer) GTEST_SKIP() << "cannot drop root privileges to make the folder read-only for the game";
  EXPECT_EQ(*answer, "");
  EXPECT_EQ(FolderSnapshot(data()), before) << "nothing in the folder was changed, moved or added";
}

// No usable folder ----------------------------------------------------------------------------------

TEST_F(DataFolderRun, WithoutAUsableFolderTheRunPlaysInMemoryAndSucceeds) {
  // A regular file at this path means the folder can be neither opened nor created, whatever
  // rights the test has.
  const std::string notAFolder = root + "/file";
  { std::ofstream(notAFolder) << "a file where the folder should be"; }
  Session s(RunOptions(notAFolder));
  std::string error;
  ASSERT_TRUE(s.Init(error)) << error;
  EXPECT_FALSE(s.progressKept());
  EXPECT_EQ(s.dataDir(), "");
  EXPECT_EQ(LoadedLevel(s), "Level_1");
  EXPECT_TRUE(FragSaveLoad::SaveData()) << "a save kept in memory by design is not a failed one";
  // Settings must still read back within the run though no file stands behind them.
  Prefs::SetInt("level", 5);
  EXPECT_EQ(Prefs::GetInt("level", 1), 5);
  EXPECT_FALSE(Prefs::Store().persistent());
  s.Quit();
  // Both counts are exactly one, and a single line that names the path and mentions memory
  // satisfies both.
  EXPECT_EQ(ProblemsMentioning(notAFolder), 1);
  EXPECT_EQ(ProblemsMentioning("memory"), 1);

  Options o = RunOptions(notAFolder);
  o.seconds = 2;
  EXPECT_EQ(RunHeadless(o), 0);
}

}  // namespace
}  // namespace junk::app
