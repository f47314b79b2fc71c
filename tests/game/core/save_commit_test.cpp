// Commits: the files the store relies on are written before it, and a file that cannot be
// written holds the store back, so a kill never leaves the store ahead of the frag file.
#include <gtest/gtest.h>

#include "engine/store/prefs.h"
#include "engine/store/settings_store.h"
#include "game/core/save_book.h"
#include "game/storage/frag_save.h"
#include "tests/engine/store/scratch.h"

namespace junk::test {
namespace {

class SaveCommitTest : public ScratchEngine {
 protected:
  void SetUp() override {
    ScratchEngine::SetUp();
    ASSERT_TRUE(engine->Get<Prefs>().Open(Path("settings.db")));
  }
  SaveBook& Book() { return engine->Get<SaveBook>(); }
  /// What a new run of the app would read for `key`.
  int OnDisk(const std::string& key) {
    SettingsStore other;
    EXPECT_TRUE(other.Open(Path("settings.db")));
    return other.GetInt(key, -1);
  }
};

TEST_F(SaveCommitTest, AFileThatCannotBeWrittenHoldsTheStoreUntilACommitWritesIt) {
  bool fileWorks = true;
  std::vector<std::string> order;
  ScopedConnection file = Book().AddFileWriter("the test file", [&] {
    order.push_back("file");
    return fileWorks;
  });
  int committed = 0;
  ScopedConnection c = Book().Committed.Subscribe([&] { ++committed; });

  EXPECT_TRUE(Book().Commit([&] {
    order.push_back("store");
    Prefs::SetInt("a", 1);
  }));
  EXPECT_EQ(order, (std::vector<std::string>{"file", "store"}));
  EXPECT_EQ(OnDisk("a"), 1);
  EXPECT_EQ(committed, 1);
  EXPECT_EQ(Book().Unsaved(), "");

  fileWorks = false;
  EXPECT_FALSE(Book().Commit([] { Prefs::SetInt("a", 2); }));
  Prefs::SetInt("b", 3);  // a write between commits waits too
  EXPECT_EQ(Prefs::GetInt("a"), 2) << "the game goes on with its values";
  EXPECT_EQ(OnDisk("a"), 1) << "the store did not get ahead of the file";
  EXPECT_EQ(OnDisk("b"), -1);
  EXPECT_EQ(committed, 1);
  EXPECT_NE(Book().Unsaved().find("the test file could not be written"), std::string::npos) << Book().Unsaved();

  // A commit inside a commit writes no file of its own.
  fileWorks = true;
  order.clear();
  EXPECT_TRUE(Book().Commit([&] { EXPECT_TRUE(Book().Commit([] { Prefs::SetInt("c", 4); })); }));
  EXPECT_EQ(order, std::vector<std::string>{"file"});
  EXPECT_EQ(OnDisk("a"), 2);
  EXPECT_EQ(OnDisk("b"), 3);
  EXPECT_EQ(OnDisk("c"), 4);
  EXPECT_EQ(committed, 2);
  EXPECT_EQ(Book().Unsaved(), "");
}

TEST_F(SaveCommitTest, AStoreThatCannotWriteIsReportedWithItsReasonAndCatchesUpLater) {
  Prefs::SetString("filler", std::string(200000, 'x'));  // a store file past the limit below
  {
    LogCapture log;
    FileSizeLimit full(4096);
    EXPECT_FALSE(Book().Commit([] { Prefs::SetString("big", std::string(100000, 'y')); }));
    const std::string unsaved = Book().Unsaved();
    EXPECT_NE(unsaved.find("1 setting(s) are not in the settings store"), std::string::npos) << unsaved;
    EXPECT_GE(log.Errors(), 1);
  }
  EXPECT_TRUE(Book().Commit({}));
  EXPECT_EQ(Book().Unsaved(), "");
}

TEST_F(SaveCommitTest, PassingALevelLeavesTheFragFileAloneWhileStoreWritesWait) {
  FragSaveLoad::Open(dir);
  FragSaveLoad::AddData(FragSaveData(7, Vec3(0), QuatIdentity(), FragSaveState::delete_));
  ASSERT_TRUE(Book().Commit({}));
  const std::string before = Read(FragSaveLoad::kFileName);
  // The level number of the passed level could not be stored: an empty frag file beside the
  // old level number would lay that level out afresh, with frags already paid for.
  engine->Get<Prefs>().store().Hold(true);
  Prefs::SetInt("level", 2);
  FragSaveLoad::ClearData();
  EXPECT_EQ(Read(FragSaveLoad::kFileName), before);
  EXPECT_TRUE(FragSaveLoad::Records().empty());
  engine->Get<Prefs>().store().Hold(false);
  ASSERT_TRUE(Book().Commit({}));
  EXPECT_EQ(OnDisk("level"), 2);
  EXPECT_NE(Read(FragSaveLoad::kFileName), before) << "the next commit writes the cleared list";
}

}  // namespace
}  // namespace junk::test
