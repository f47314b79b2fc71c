// The frag file of a folder that must not change: read once, never written, and the run's own
// saves found again by later loads in place of the file's.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "game/storage/frag_save.h"
#include "tests/engine/store/scratch.h"

namespace junk::test {
namespace {

class ReadOnlyFragFileTest : public ScratchEngine {
 protected:
  void WriteFile(const std::vector<FragSaveData>& records) {
    ASSERT_TRUE(ObjectSerialiser::SaveObjectAt(JsonHelper::ToJson(records), Path(FragSaveLoad::kFileName)));
  }
  static std::vector<int32_t> Ids() {
    std::vector<int32_t> ids;
    for (const FragSaveData& r : FragSaveLoad::Records()) ids.push_back(r.Id);
    return ids;
  }
};

TEST_F(ReadOnlyFragFileTest, TheFileIsReadOnceAndTheRunsSavesStayInMemory) {
  WriteFile({FragSaveData(7, Vec3(1, 0, 2), QuatIdentity(), FragSaveState::idle),
             FragSaveData(8, Vec3(0), QuatIdentity(), FragSaveState::delete_)});
  const auto before = FolderSnapshot(dir);
  LogCapture log;
  FragSaveLoad::Open(dir, /*readOnly=*/true);
  EXPECT_TRUE(FragSaveLoad::ReadOnly());
  EXPECT_EQ(FragSaveLoad::SavePath(), "") << "nothing names a file to write or move aside";
  EXPECT_EQ(Ids(), (std::vector<int32_t>{7, 8}));

  // A level reloaded in the same run restores from the last save, not from the file.
  FragSaveLoad::AddData(FragSaveData(9, Vec3(0), QuatIdentity(), FragSaveState::inBag));
  EXPECT_TRUE(FragSaveLoad::SaveData()) << "a save kept in memory by design succeeds";
  FragSaveLoad::AddData(FragSaveData(10, Vec3(0), QuatIdentity(), FragSaveState::inBag));
  FragSaveLoad::LoadData();
  EXPECT_EQ(Ids(), (std::vector<int32_t>{7, 8, 9}));

  // A passed level empties the list, and the next level does not get the file's records back.
  FragSaveLoad::ClearData();
  FragSaveLoad::LoadData();
  EXPECT_TRUE(FragSaveLoad::Records().empty());
  EXPECT_EQ(log.lines.size(), 0u) << log.All();
  EXPECT_EQ(FolderSnapshot(dir), before);

  // An ordinary open afterwards writes again.
  FragSaveLoad::Open(dir);
  EXPECT_FALSE(FragSaveLoad::ReadOnly());
  EXPECT_EQ(Ids(), (std::vector<int32_t>{7, 8}));
}

TEST_F(ReadOnlyFragFileTest, ADamagedFileIsLeftAsItIsAndTheLevelStartsAsLaidOut) {
  Write(FragSaveLoad::kFileName, "not a frag file");
  const auto before = FolderSnapshot(dir);
  LogCapture log;
  FragSaveLoad::Open(dir, /*readOnly=*/true);
  EXPECT_TRUE(FragSaveLoad::Records().empty());
  EXPECT_EQ(log.Count({Path(FragSaveLoad::kFileName), "left as it is"}), 1) << log.All();
  EXPECT_EQ(FolderSnapshot(dir), before) << "no moved-aside copy";
}

}  // namespace
}  // namespace junk::test
