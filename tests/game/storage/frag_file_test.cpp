// The frag file on disk: its exact bytes, records surviving a restart of the app, damaged
// files set aside without losing anything, and a large level restored through the id index.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "engine/core/engine.h"
#include "engine/store/files.h"
#include "game/storage/frag_save.h"
#include "tests/engine/store/scratch.h"

namespace junk::test {
namespace {

// Takes ints so that values above 0x7F can be listed without a cast each, and appends them one by
// one so that zero bytes are kept; a string built from a plain literal would end at the first
// zero.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// The 22 bytes before the text length: stream header, then the string record and its id.
const std::string kPrefix = Bytes({0x00, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 0x06, 1, 0, 0, 0});

class FragFileTest : public ScratchEngine {
 protected:
  /// A new run of the app: a fresh engine whose registry opens the same data folder.
  void Restart() {
    // The old engine is destroyed before the new one is built, as in a real restart. With a plain
    // assignment the two would exist together for a moment.
    engine.reset();
    engine = std::make_unique<Engine>();
    FragSaveLoad::Open(dir);
  }
  std::string FileBytes() const { return Read(FragSaveLoad::kFileName); }
  /// The names of the set-aside copies of the frag file.
  std::vector<std::string> DamagedCopies() const {
    // rfind with position 0 can only match at the start of the name, so this is a prefix test.
    // Whatever follows ".damaged-" is left open.
    std::vector<std::string> out;
    for (const std::string& name : List())
      if (name.rfind(std::string(FragSaveLoad::kFileName) + ".damaged-", 0) == 0) out.push_back(name);
    return out;
  }

};

// The wrapper text {"Items":[]} is 12 characters long, which gives the length byte. The whole file
// is 22 + 1 + 12 + 1 = 36 bytes, closed by the end record 0x0B.
TEST_F(FragFileTest, EmptyRegistryWritesTheWrapperWithNoItems) {
  FragSaveLoad::Open(dir);
  ASSERT_TRUE(FragSaveLoad::SaveData());
  EXPECT_EQ(FileBytes(), kPrefix + Bytes({12}) + R"({"Items":[]})" + Bytes({0x0B}));
  EXPECT_EQ(FragSaveLoad::SavePath(), Path("FragsData.json"));
}

// Pins the field order, the absence of spaces, the state as a number and the ".0" on whole floats,
// so that -3 is written as -3.0. A change in any of these changes the bytes on disk.
TEST_F(FragFileTest, OneRecordIsWrittenAsCompactJsonWithFloatsThatKeepTheirPoint) {
  FragSaveLoad::Open(dir);
  FragSaveLoad::AddData(FragSaveData(12, Vec3(1.5f, 0.2f, -3.f), QuatIdentity(), FragSaveState::idle));
  ASSERT_TRUE(FragSaveLoad::SaveData());
  const std::string json =
      R"({"Items":[{"Id":12,"Position":{"x":1.5,"y":0.2,"z":-3.0},"Rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"State":0}]})";
  ASSERT_EQ(json.size(), 114u);  // one length byte
  EXPECT_EQ(FileBytes(), kPrefix + Bytes({114}) + json + Bytes({0x0B}));
}

// Each length byte carries seven bits, and its top bit says that another byte follows. 200 is 72 +
// 1 * 128, so the first byte is 0x48 with the top bit set, 0xC8, and the second is 0x01.
TEST(FragStreamTest, TextLengthTakesSevenBitsPerByteLowestFirst) {
  struct Case {
    size_t length;
    std::string lengthBytes;
  };
  // The lengths sit on both sides of the points where one more byte is needed: 127 and 128, 16383
  // and 16384.
  const Case cases[] = {
      {0, Bytes({0x00})},
      {127, Bytes({0x7F})},
      {128, Bytes({0x80, 0x01})},
      {200, Bytes({0xC8, 0x01})},
      {16383, Bytes({0xFF, 0x7F})},
      {16384, Bytes({0x80, 0x80, 0x01})},
      {2097152, Bytes({0x80, 0x80, 0x80, 0x01})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string text(c.length, 'a');
    const std::string bytes = ObjectSerialiser::EncodeString(text);
    EXPECT_EQ(bytes.substr(0, 22), kPrefix);
    EXPECT_EQ(bytes.substr(22, c.lengthBytes.size()), c.lengthBytes);
    // The prefix, the length bytes, the text and the single end byte, with nothing between or
    // after them. For 200 characters that is 22 + 2 + 200 + 1 = 225.
    EXPECT_EQ(bytes.size(), 22 + c.lengthBytes.size() + c.length + 1);
    EXPECT_EQ(bytes.back(), '\x0B');
    EXPECT_EQ(ObjectSerialiser::DecodeString(bytes), text);
  }
}

// The values are picked to break a careless number format: a negative id and the largest int32,
// floats near both ends of the range, and a third, which has no exact decimal form. The repeated
// id 12 must not be merged on the way.
TEST_F(FragFileTest, RecordsSurviveARestartInOrderWithTheirExactFloats) {
  FragSaveLoad::Open(dir);
  const std::vector<FragSaveData> saved = {
      {12, Vec3(1.5f, 0.2f, -3.f), QuatIdentity(), FragSaveState::idle},
      {-7, Vec3(0.1f, 1e-8f, 3.4e38f), Euler(10, 250, -33), FragSaveState::inBag},
      {2147483647, Vec3(-123456.789f, 0, 1.f / 3.f), Euler(0, 90, 0), FragSaveState::delete_},
      {12, Vec3(9, 9, 9), QuatIdentity(), FragSaveState::inBag},  // the same frag added twice
  };
  for (const FragSaveData& d : saved) FragSaveLoad::AddData(d);
  ASSERT_TRUE(FragSaveLoad::SaveData());

  Restart();
  // A reference to the registry's own list, so the changes made by UpdateData further down show up
  // in got without reading it again.
  const auto& got = FragSaveLoad::Records();
  ASSERT_EQ(got.size(), saved.size());
  for (size_t i = 0; i < saved.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].Id, saved[i].Id);
    EXPECT_EQ(got[i].Position, saved[i].Position);  // bit-exact, not near
    EXPECT_EQ(got[i].Rotation, saved[i].Rotation);
    EXPECT_EQ(got[i].State, saved[i].State);
  }
  // The index is rebuilt from the file: the first copy answers, an update reaches both.
  EXPECT_EQ(FragSaveLoad::GetData(12).Position, Vec3(1.5f, 0.2f, -3.f));
  FragSaveLoad::UpdateData(FragSaveData(12, Vec3(4, 4, 4), QuatIdentity(), FragSaveState::delete_));
  EXPECT_EQ(got[0].State, FragSaveState::delete_);
  EXPECT_EQ(got[3].State, FragSaveState::delete_);
  // The record with id -7 lies between the two copies and has to stay untouched.
  EXPECT_EQ(got[1].State, FragSaveState::inBag);
}

TEST_F(FragFileTest, LoadingTwiceKeepsEachRecordOnceAndDropsUnsavedChanges) {
  FragSaveLoad::Open(dir);
  FragSaveLoad::AddData(FragSaveData(1, Vec3(1, 0, 0), QuatIdentity(), FragSaveState::idle));
  FragSaveLoad::SaveData();
  FragSaveLoad::AddData(FragSaveData(2, Vec3(2, 0, 0), QuatIdentity(), FragSaveState::idle));

  // A load replaces the list instead of adding to it. Record 2 was added after the save, so it is
  // not in the file and goes with the first load.
  FragSaveLoad::LoadData();
  FragSaveLoad::LoadData();
  ASSERT_EQ(FragSaveLoad::Records().size(), 1u);
  EXPECT_EQ(FragSaveLoad::GetData(1).Id, 1);
  // GetData answers an unknown id with a record whose Id is 0; this is how the tests recognise a
  // missing record.
  EXPECT_EQ(FragSaveLoad::GetData(2).Id, 0);
}

TEST_F(FragFileTest, NoFileStartsEmptyQuietlyAndWritesNothingUntilASave) {
  // The capture starts before Open so that a message about the missing file would be caught: a
  // first start is normal and has to stay silent.
  LogCapture log;
  FragSaveLoad::Open(dir);
  EXPECT_TRUE(FragSaveLoad::Records().empty());
  EXPECT_TRUE(log.lines.empty()) << log.All();
  EXPECT_TRUE(List().empty());
}

TEST_F(FragFileTest, PassingALevelEmptiesTheRegistryAndTheFile) {
  FragSaveLoad::Open(dir);
  FragSaveLoad::AddData(FragSaveData(5, Vec3(0), QuatIdentity(), FragSaveState::inBag));
  FragSaveLoad::SaveData();
  // ClearData writes the file itself. No SaveData follows it, yet the file holds the empty wrapper
  // after the restart.
  FragSaveLoad::ClearData();
  EXPECT_TRUE(FragSaveLoad::Records().empty());
  EXPECT_EQ(FragSaveLoad::GetData(5).Id, 0);
  Restart();
  EXPECT_TRUE(FragSaveLoad::Records().empty());
  EXPECT_EQ(FileBytes(), kPrefix + Bytes({12}) + R"({"Items":[]})" + Bytes({0x0B}));
}

// Opening with an empty path is reported once, and a save then returns false because nothing was
// kept. Loading and clearing must still work without a file, and nothing may appear in the test's
// own folder.
TEST_F(FragFileTest, WithoutADataFolderTheRegistryStaysInMemory) {
  {
    LogCapture log;
    FragSaveLoad::Open("");
    EXPECT_EQ(log.Count({"no data folder"}), 1) << log.All();
  }
  EXPECT_TRUE(FragSaveLoad::SavePath().empty());
  FragSaveLoad::AddData(FragSaveData(5, Vec3(0), QuatIdentity(), FragSaveState::inBag));
  EXPECT_FALSE(FragSaveLoad::SaveData());
  FragSaveLoad::LoadData();
  FragSaveLoad::ClearData();
  EXPECT_TRUE(FragSaveLoad::Records().empty());
  EXPECT_TRUE(List().empty());
}

TEST_F(FragFileTest, AFailedWriteKeepsThePreviousFile) {
  FragSaveLoad::Open(dir);
  FragSaveLoad::AddData(FragSaveData(1, Vec3(1, 2, 3), QuatIdentity(), FragSaveState::idle));
  ASSERT_TRUE(FragSaveLoad::SaveData());
  const std::string before = FileBytes();
  // Brings the registry to 199 records, far more than the ten spare bytes of the limit below can
  // hold.
  for (int i = 2; i < 200; ++i) FragSaveLoad::AddData(FragSaveData(i, Vec3(0), QuatIdentity(), FragSaveState::idle));
  {
    LogCapture log;
    // The limit leaves room for the old file and ten bytes more, so the write starts and then
    // fails part of the way through. The block ends the limit before the file is read back.
    FileSizeLimit full(before.size() + 10);
    EXPECT_FALSE(FragSaveLoad::SaveData());
  }
  // The old bytes are still complete, so the new data cannot have been written over them in place.
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(List(), std::vector<std::string>{"FragsData.json"});  // no temporary left behind
}

// Damaged files ----------------------------------------------------------------------------------

std::string GoodFile() {
  // Two records, so that the cuts made from this file also fall between records and inside the
  // second one.
  return ObjectSerialiser::EncodeString(JsonHelper::ToJson(
      {{3, Vec3(1, 2, 3), QuatIdentity(), FragSaveState::idle}, {4, Vec3(0), QuatIdentity(), FragSaveState::inBag}}));
}

// Wraps any text in a correct stream, so that a refusal can only come from the text and not from
// the bytes around it.
std::string Stream(const std::string& json) { return ObjectSerialiser::EncodeString(json); }

// One record exactly as the game writes it, with the given id, x and state text.
std::string Compact(const std::string& id, const std::string& x, const std::string& state) {
  // The values are pasted in as raw text. This allows forms that no number formatter would write,
  // such as 01, +1.0 or inf, inside an otherwise exact record.
  return Stream(R"({"Items":[{"Id":)" + id + R"(,"Position":{"x":)" + x +
                R"(,"y":0.0,"z":0.0},"Rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"State":)" + state + "}]}");
}

// Every case goes through the same steps: one log line, an empty registry, the damaged bytes kept
// under another name, and a next save that works as usual.
TEST_F(FragFileTest, DamagedFilesAreSetAsideWithOneLineAndTheLevelStartsEmpty) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"empty file", ""},
      {"not a stream", "{\"Items\":[]}"},
      {"another record type than a string", [] {
         std::string b = GoodFile();
         // Offset 17 is the type byte of the string record: one byte and four 4-byte numbers of
         // the header come before it.
         b[17] = 0x0C;
         return b;
       }()},
      {"unknown version", [] {
         std::string b = GoodFile();
         // Offset 9 is the low byte of the header's third 4-byte number, after the leading byte
         // and two numbers. It goes from 1 to 2.
         b[9] = 2;
         return b;
       }()},
      {"length of six bytes", kPrefix + Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01})},
      // A length of 2 GiB in a 30-byte file: refused before anything that size is allocated.
      {"length far beyond the file", kPrefix + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x07}) + "{}" + Bytes({0x0B})},
      {"bytes after the end", GoodFile() + "x"},
      {"no end record", [] {
         std::string b = GoodFile();
         b.back() = 0x0A;
         return b;
       }()},
      {"garbage text", Stream("not json at all")},
      {"ill-formed UTF-8", Stream("{\"Items\":[],\"\xC3\x28\":1}")},
      {"text is not an object", Stream("[1,2,3]")},
      {"Items not an array", Stream(R"({"Items":{"Id":1}})")},
      {"item not an object", Stream(R"({"Items":[5]})")},
      {"Id not a number", Stream(R"({"Items":[{"Id":"12"}]})")},
      {"Id beyond int32", Stream(R"({"Items":[{"Id":4294967296}]})")},
      {"Id a fraction", Stream(R"({"Items":[{"Id":1.5}]})")},
      {"State out of range", Stream(R"({"Items":[{"Id":1,"State":3}]})")},
      {"Position not an object", Stream(R"({"Items":[{"Id":1,"Position":[1,2,3]}]})")},
      {"coordinate not a number", Stream(R"({"Items":[{"Id":1,"Rotation":{"x":null}}]})")},
      // Found by fuzz_frag_file: numbers beyond a float would put the frag at infinity.
      {"coordinate beyond a float", Stream(R"({"Items":[{"Id":9,"Position":{"z":3,"y":2.3e42,"x":1}}]})")},
      {"coordinate beyond a double", Stream(R"({"Items":[{"Id":9,"Rotation":{"w":-1e999}}]})")},
      // Whole records in the game's own compact layout with one bad value.
      {"compact State out of range", Compact("1", "1.0", "3")},
      {"compact Id beyond int32", Compact("2147483648", "1.0", "0")},
      {"compact Id with a leading zero", Compact("01", "1.0", "0")},
      {"compact coordinate not a JSON number", Compact("1", "inf", "0")},
      {"compact coordinate with a plus", Compact("1", "+1.0", "0")},
  };
  // Every cut of a good file is a truncation (an app killed mid-write by an older writer).
  const std::string good = GoodFile();
  // Starts at 1 because a cut at 0 is the empty file already listed, and stops one byte short of
  // the full length, since the whole file is good.
  for (size_t cut = 1; cut < good.size(); ++cut) cases.push_back({"truncated", good.substr(0, cut)});

  for (const Case& c : cases) {
    // The truncated cases share one name, so the size tells which cut failed.
    SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.bytes.size()) + " bytes)");
    // The folder is emptied for each case; otherwise the copies set aside by earlier cases would
    // be counted too.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Write(FragSaveLoad::kFileName, c.bytes);
    engine = std::make_unique<Engine>();
    // Put in before Open so that the registry is not empty by chance: a failed read has to drop
    // what was there, not leave it.
    FragSaveLoad::AddData(FragSaveData(99, Vec3(0), QuatIdentity(), FragSaveState::idle));

    LogCapture log;
    FragSaveLoad::Open(dir);
    EXPECT_TRUE(FragSaveLoad::Records().empty());
    EXPECT_EQ(log.lines.size(), 1u) << log.All();
    EXPECT_EQ(log.Count({"frag file damaged", "FragsData.json"}), 1) << log.All();
    ASSERT_EQ(DamagedCopies().size(), 1u);
    EXPECT_EQ(Read(DamagedCopies()[0]), c.bytes);  // kept byte for byte
    // The damaged file was moved and not just copied, so the path is free for the next save.
    EXPECT_FALSE(Files::Exists(FragSaveLoad::SavePath()));

    // The next save writes a fresh file; the damaged copy stays as it was.
    FragSaveLoad::AddData(FragSaveData(8, Vec3(0), QuatIdentity(), FragSaveState::inBag));
    ASSERT_TRUE(FragSaveLoad::SaveData());
    EXPECT_EQ(DamagedCopies().size(), 1u);
    // Reading the new file back in a fresh engine shows that it is sound and that the damaged copy
    // beside it is not picked up.
    Restart();
    EXPECT_EQ(FragSaveLoad::GetData(8).State, FragSaveState::inBag);
  }
}

// A missing field is not damage, unlike a field of the wrong type: {"Id":4} keeps the identity
// rotation and the idle state, and {} becomes a record with Id 0.
TEST(FragJsonTest, MissingFieldsKeepTheirDefaults) {
  auto items = JsonHelper::FromJson(R"({"Items":[{"Id":4},{}]})");
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 2u);
  EXPECT_EQ((*items)[0].Id, 4);
  EXPECT_EQ((*items)[0].Rotation, QuatIdentity());
  EXPECT_EQ((*items)[0].State, FragSaveState::idle);
  EXPECT_EQ((*items)[1].Id, 0);
  // Empty text means no items here, while a file of zero bytes counts as damaged, because that one
  // already fails as a stream.
  EXPECT_EQ(JsonHelper::FromJson("")->size(), 0u);
  // Another writer's key order and spacing read the same.
  auto reordered = JsonHelper::FromJson(R"({ "Items" : [ {"State":2, "Rotation":{"w":0.5,"x":0.5,"y":0.5,"z":0.5},
      "Position":{"z":3,"y":2,"x":1}, "Id":9 } ] })");
  ASSERT_TRUE(reordered);
  ASSERT_EQ(reordered->size(), 1u);
  EXPECT_EQ((*reordered)[0].Id, 9);
  EXPECT_EQ((*reordered)[0].Position, Vec3(1, 2, 3));
  EXPECT_EQ((*reordered)[0].Rotation, Quat(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ((*reordered)[0].State, FragSaveState::delete_);
  // An object without Items is also read as an empty list.
  EXPECT_EQ(JsonHelper::FromJson("{}")->size(), 0u);
}

// JSON has no form for infinity or NaN, and the reader refuses a file with such a coordinate.
// Written as they are, one bad position would cost the level all its records, so each becomes 0.
TEST(FragJsonTest, NonFiniteCoordinatesAreWrittenAsZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::string json = JsonHelper::ToJson({{1, Vec3(inf, -inf, std::nanf("")), QuatIdentity(), FragSaveState::idle}});
  auto back = JsonHelper::FromJson(json);
  ASSERT_TRUE(back) << json;
  EXPECT_EQ((*back)[0].Position, Vec3(0));
}

TEST(FragJsonTest, PrettyPrintReadsBackTheSame) {
  // A reader that compared the parsed double with the largest float would refuse this valid value.
  // It has to judge the number after rounding it to a float, and still refuse 2.3e42.
  const float big = std::numeric_limits<float>::max();  // its shortest text is a bit above it as a double
  const std::vector<FragSaveData> items = {{1, Vec3(1, 2, 3), Euler(0, 45, 0), FragSaveState::inBag},
                                           {2, Vec3(big, -big, 3.4e38f), QuatIdentity(), FragSaveState::idle}};
  const std::string pretty = JsonHelper::ToJson(items, true);
  EXPECT_NE(pretty.find('\n'), std::string::npos);
  auto back = JsonHelper::FromJson(pretty);
  ASSERT_TRUE(back);
  // Comparing the compact texts of both lists covers every field at once.
  EXPECT_EQ(JsonHelper::ToJson(*back), JsonHelper::ToJson(items));
}

// A large level ------------------------------------------------------------------------------------

TEST_F(FragFileTest, TenThousandRecordsAreRestoredAndFoundById) {
  FragSaveLoad::Open(dir);
  constexpr int kCount = 10000;
  // Ids are multiples of 3, which leaves gaps to ask for later. The positions are built from
  // quarters and halves, and the states cycle through all three values.
  for (int i = 1; i <= kCount; ++i)
    FragSaveLoad::AddData(FragSaveData(i * 3, Vec3(i * 0.25f, 0.1f, -i * 0.5f), Euler(0, float(i % 360), 0),
                                       static_cast<FragSaveState>(i % 3)));
  ASSERT_TRUE(FragSaveLoad::SaveData());

  Restart();
  ASSERT_EQ(FragSaveLoad::Records().size(), size_t(kCount));
  // One lookup for each record. Searching the list from the start each time would take about 50
  // million steps, so this loop leans on the index built at load.
  for (int i = 1; i <= kCount; ++i) {
    const FragSaveData d = FragSaveLoad::GetData(i * 3);
    ASSERT_EQ(d.Id, i * 3);
    ASSERT_EQ(d.Position, Vec3(i * 0.25f, 0.1f, -i * 0.5f));
    ASSERT_EQ(d.State, static_cast<FragSaveState>(i % 3));
  }
  EXPECT_EQ(FragSaveLoad::GetData(1).Id, 0);  // ids between the recorded ones have no record
}

}  // namespace
}  // namespace junk::test
