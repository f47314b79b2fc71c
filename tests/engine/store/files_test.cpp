// Files and JSON: atomic replacement that keeps the old file on failure, damaged-file names,
// bounded reads, and JSON errors that point at the file, line and column.
#include "engine/store/files.h"

#include <gtest/gtest.h>

#include <regex>

#include "tests/engine/store/scratch.h"

namespace junk::test {
namespace {

using FilesTest = ScratchDir;

// Runs Files and Json on real files in a scratch folder and compares three outcomes: the returned
// value, what is on disk afterwards, and what was logged. Failures are provoked with a file size
// limit, missing folders, directories in place of files and oversized content. The JSON error
// positions are table driven through JsonLoadTest, where each case gets its own folder.
TEST_F(FilesTest, WriteAtomicReplacesTheFileAndLeavesNothingElse) {
  Write("FragsData.json", "old");
  // The length of 8 keeps the zero byte and what follows it; built from the literal alone, the
  // string would end after "new".
  ASSERT_TRUE(Files::WriteAtomic(Path("FragsData.json"), std::string("new\0data", 8)));
  EXPECT_EQ(Read("FragsData.json"), std::string("new\0data", 8));
  // A temporary file left behind by the replacement would show up in this listing.
  EXPECT_EQ(List(), std::vector<std::string>{"FragsData.json"});
  ASSERT_TRUE(Files::WriteAtomic(Path("fresh.json"), "")) << "creating works as well as replacing";
  EXPECT_EQ(Read("fresh.json"), "");
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldFile) {
  const std::string old(5000, 'o');
  Write("FragsData.json", old);
  LogCapture log;
  {
    // The limit lasts only for this block. The old 5000 bytes were written before it, and the new
    // 4000 cannot get past byte 100, so writing over the old file in place would have destroyed
    // it.
    FileSizeLimit full(100);  // the new content does not fit
    EXPECT_FALSE(Files::WriteAtomic(Path("FragsData.json"), std::string(4000, 'n')));
  }
  // Compared inside EXPECT_TRUE so that a failure does not print thousands of characters.
  EXPECT_TRUE(Read("FragsData.json") == old);
  EXPECT_EQ(List(), std::vector<std::string>{"FragsData.json"}) << "the temporary file is removed";
  EXPECT_EQ(log.Count({Path("FragsData.json"), "previous file is kept"}), 1) << log.All();

  // Missing parent folders are not created; the write fails and the log names the target.
  EXPECT_FALSE(Files::WriteAtomic(Path("missing/dir/x.json"), "x"));
  EXPECT_EQ(log.Count({Path("missing/dir/x.json")}), 1) << log.All();
}

TEST_F(FilesTest, MoveAsideNamesTheCopyByTimeAndNeverOverwrites) {
  LogCapture log;
  std::vector<std::string> moved;
  // The three moves usually fall within one second, so the time alone cannot keep the names apart.
  // The optional number at the end of the pattern below allows for that.
  for (const char* content : {"first", "second", "third"}) {
    Write("settings.db", content);
    auto to = Files::MoveAside(Path("settings.db"), "damaged");
    ASSERT_TRUE(to);
    moved.push_back(*to);
    // Counted inside the loop because the first name can be the beginning of a later one with a
    // number added, and would then match several lines.
    EXPECT_EQ(log.Count({"damaged", Path("settings.db"), *to}), 1) << log.All();
  }
  std::regex name(R"(settings\.db\.damaged-\d{8}-\d{6}(-\d+)?)");
  for (auto& m : moved) EXPECT_TRUE(std::regex_match(std::filesystem::path(m).filename().string(), name)) << m;
  EXPECT_EQ(Read(std::filesystem::path(moved[0]).filename().string()), "first");
  EXPECT_EQ(Read(std::filesystem::path(moved[2]).filename().string()), "third");
  EXPECT_FALSE(Files::Exists(Path("settings.db")));
  EXPECT_FALSE(Files::MoveAside(Path("settings.db"), "damaged")) << "nothing to move";
}

TEST_F(FilesTest, ReadAllIsBoundedAndQuietOnlyForAMissingFile) {
  Write("a.bin", std::string("a\0b", 3));
  LogCapture log;
  EXPECT_EQ(Files::ReadAll(Path("a.bin")), std::string("a\0b", 3));
  EXPECT_FALSE(Files::ReadAll(Path("nope")));
  EXPECT_EQ(log.lines.size(), 0u) << "an absent file is normal (first start)";
  Write("big.bin", std::string(1000, 'x'));
  // 1000 bytes against a limit of 999: the read is refused, not cut short.
  EXPECT_FALSE(Files::ReadAll(Path("big.bin"), 999));
  EXPECT_FALSE(Files::ReadAll(dir));
  // One error for the oversized file and one for the directory; the missing file adds none.
  EXPECT_EQ(log.Errors(), 2) << log.All();
}

TEST_F(FilesTest, ReadAllGivesTheReasonToACallerThatReportsItself) {
  LogCapture log;
  std::string why;
  // Passing a string for the reason moves the reporting to the caller: the log stays empty, and
  // even a missing file gets a text.
  EXPECT_FALSE(Files::ReadAll(dir, Files::kDefaultMaxBytes, &why));
  EXPECT_EQ(why, "it is a directory, not a regular file");
  EXPECT_FALSE(Files::ReadAll(Path("nope"), Files::kDefaultMaxBytes, &why));
  EXPECT_EQ(why, "file not found");
  EXPECT_EQ(Files::NotRegularKind(dir), "a directory");
  EXPECT_EQ(Files::NotRegularKind(Path("nope")), "");
  EXPECT_TRUE(log.lines.empty()) << log.All();
}

// The error field holds what follows the path in the message, so a case can fix line and column
// without knowing the scratch folder's name.
struct JsonCase {
  const char* name;
  std::string text;
  std::string error;  // empty: parses
};

class JsonLoadTest : public ScratchDir, public ::testing::WithParamInterface<JsonCase> {};

TEST_P(JsonLoadTest, ReportsWhereTheFileIsWrong) {
  const JsonCase& c = GetParam();
  Write("f.json", c.text);
  LogCapture log;
  std::string error;
  auto j = Json::Load(Path("f.json"), &error);
  if (c.error.empty()) {
    EXPECT_TRUE(j) << error;
    EXPECT_EQ(log.lines.size(), 0u);
    return;
  }
  EXPECT_FALSE(j);
  // Only the beginning is compared, which pins the path and position but leaves the parser's own
  // wording free.
  EXPECT_EQ(error.rfind(Path("f.json") + c.error, 0), 0u) << error;
  EXPECT_EQ(log.Count({error}), 1) << log.All();
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonLoadTest,
                         ::testing::Values(JsonCase{"Valid", "{\"a\": [1, 2, {\"b\": \"}\"}]}", ""},
                                           JsonCase{"MissingComma", "{\n  \"a\": 1\n  \"b\": 2\n}", ":3:5: "},
                                           JsonCase{"Truncated", "[1, 2,\n", ":2:1: "},
                                           JsonCase{"TrailingText", "{} x", ":1:4: "},
                                           JsonCase{"Empty", "", ":1:1: "},
                                           JsonCase{"TooDeep", std::string(100000, '[') + std::string(100000, ']'),
                                                    ": nested deeper than 256 levels"},
                                           JsonCase{"DeepButAllowed", std::string(200, '[') + std::string(200, ']'),
                                                    ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FilesTest, JsonLoadNamesAMissingFile) {
  LogCapture log;
  std::string error;
  EXPECT_FALSE(Json::Load(Path("remote_config.json"), &error));
  EXPECT_EQ(error, Path("remote_config.json") + ": file not found");
}

TEST_F(FilesTest, JsonSaveAtomicRoundTripsAndSurvivesBadText) {
  nlohmann::json j = {{"frags", {{{"id", 12}, {"state", 2}}}}, {"name", "头"}};
  ASSERT_TRUE(Json::SaveAtomic(Path("FragsData.json"), j));
  EXPECT_EQ(Json::Load(Path("FragsData.json")), j);
  // The bytes FF and FE cannot occur in UTF-8, and the JSON library throws on them by default when
  // writing. Loading the file afterwards shows that the result is still valid JSON.
  nlohmann::json bad = {{"s", std::string("\xff\xfe ok")}};
  EXPECT_TRUE(Json::SaveAtomic(Path("bad.json"), bad)) << "invalid UTF-8 is replaced, not thrown";
  EXPECT_TRUE(Json::Load(Path("bad.json")));
}

}  // namespace
}  // namespace junk::test
