// Data folder resolution: the flag wins, then XDG_DATA_HOME, then HOME; a folder that can
// only be read is used read-only, and one that cannot be used at all leaves the run in memory.
#include "engine/store/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "tests/engine/store/scratch.h"

namespace junk::test {
namespace {

// Calls DataFolder::Resolve under chosen environment variables and folder modes, then compares the
// path, the access and the log lines. Environment variables belong to the whole process, so the
// fixture saves both before each test and puts them back afterwards. The mode test resolves inside
// a forked child and gets its verdict back as text, where an empty string means that all was as
// expected.
class DataFolderTest : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    for (const char* n : {"XDG_DATA_HOME", "HOME"}) {
      const char* v = std::getenv(n);
      // The optional keeps an unset variable apart from an empty one, and the copy stays valid
      // when setenv later changes the environment.
      saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    for (auto& [n, v] : saved_) v ? ::setenv(n.c_str(), v->c_str(), 1) : ::unsetenv(n.c_str());
    ScratchDir::TearDown();
  }
  // A null pointer unsets the variable, while "" sets it to an empty string; the cases below need
  // both.
  void Env(const char* xdg, const char* home) {
    xdg ? ::setenv("XDG_DATA_HOME", xdg, 1) : ::unsetenv("XDG_DATA_HOME");
    home ? ::setenv("HOME", home, 1) : ::unsetenv("HOME");
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataFolderTest, PicksTheFirstSourceThatIsSetAndCreatesIt) {
  // Named locals, because the cases keep their c_str() pointers and a temporary string would be
  // gone by the time the loop runs.
  const std::string xdg = Path("xdg"), home = Path("home");
  struct Case {
    const char* name;
    std::string override;
    const char* xdg;
    const char* home;
    std::string expected;
  } cases[] = {
      {"override wins", Path("flag/nested"), xdg.c_str(), home.c_str(), Path("flag/nested")},
      {"XDG_DATA_HOME", "", xdg.c_str(), home.c_str(), Path("xdg/junkyard")},
      {"HOME when XDG is unset", "", nullptr, home.c_str(), Path("home/.local/share/junkyard")},
      {"HOME when XDG is empty", "", "", home.c_str(), Path("home/.local/share/junkyard")},
      {"HOME when XDG is relative", "", "rel/xdg", home.c_str(), Path("home/.local/share/junkyard")},
  };
  // The cases share one scratch folder, so the last two HOME cases find the folder that the third
  // one made.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env(c.xdg, c.home);
    LogCapture log;
    DataFolder::Result r = DataFolder::Resolve(c.override);
    EXPECT_EQ(r.path, c.expected);
    EXPECT_EQ(r.access, DataFolder::Access::ReadWrite);
    EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    // Success is silent, even when an empty or relative XDG_DATA_HOME was passed over.
    EXPECT_EQ(log.lines.size(), 0u) << log.All();
  }
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeIsNotReplacedByAnySharedOne) {
  // This file blocks two of the requests: file/sub would need it as a parent, and file itself is
  // not a folder. The empty request fails because no variable is set either.
  Write("file", "a regular file where the folder should be");
  Env(nullptr, nullptr);
  for (const std::string& wanted : {Path("file/sub"), Path("file"), std::string()}) {
    SCOPED_TRACE(wanted);
    LogCapture log;
    DataFolder::Result r = DataFolder::Resolve(wanted);
    EXPECT_EQ(r.access, DataFolder::Access::None);
    EXPECT_FALSE(r.keepsProgress());
    EXPECT_EQ(r.path, "") << "the run keeps its progress in memory";
    // With no path requested there is nothing to look for, and a search for an empty string would
    // match any error.
    if (!wanted.empty()) {
      EXPECT_NE(r.error.find(wanted), std::string::npos) << r.error;
    }
    EXPECT_EQ(log.Errors(), 1) << log.All();
    // The logged line has to contain the returned error word for word and also say that progress
    // stays in memory.
    EXPECT_EQ(log.Count({r.error, "memory"}), 1) << log.All();
  }
}

// Root ignores file modes, so the folders are tried from a child that runs as an ordinary user.
TEST_F(DataFolderTest, AFolderThatCanBeReadButNotWrittenIsUsedReadOnly) {
  // mkdtemp makes the scratch folder with mode 0700. Without this the child could not even reach
  // the folders inside, and the read-only case would fail for the wrong reason.
  std::filesystem::permissions(dir, std::filesystem::perms(0755));
  for (const char* name : {"readonly", "private", "readonly-parent"}) std::filesystem::create_directory(Path(name));
  std::filesystem::permissions(Path("readonly"), std::filesystem::perms(0555));
  std::filesystem::permissions(Path("readonly-parent"), std::filesystem::perms(0555));
  std::filesystem::permissions(Path("private"), std::filesystem::perms(0700));
  if (::geteuid() != 0) {
    // Run by an ordinary user the folders are the test's own: only no mode at all keeps it out.
    std::filesystem::permissions(Path("private"), std::filesystem::perms(0000));
  }
  struct Case {
    const char* name;
    std::string wanted;
    DataFolder::Access access;
    const char* says;
  } cases[] = {
      {"read-only folder", Path("readonly"), DataFolder::Access::ReadOnly, "will not be kept"},
      {"folder it cannot read", Path("private"), DataFolder::Access::None, "memory"},
      {"cannot be made under a read-only parent", Path("readonly-parent/junkyard"), DataFolder::Access::None, "memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Failures are collected in a string because an EXPECT in the child would be recorded only in
    // the child's copy of the process.
    std::optional<std::string> answer = RunAsNobody([&]() -> std::string {
      LogCapture log;
      DataFolder::Result r = DataFolder::Resolve(c.wanted);
      std::string wrong;
      if (r.access != c.access) wrong += "access " + std::to_string(static_cast<int>(r.access)) + "; ";
      if (r.keepsProgress()) wrong += "claims to keep progress; ";
      if (r.access == DataFolder::Access::ReadOnly && r.path != c.wanted) wrong += "path '" + r.path + "'; ";
      if (r.access == DataFolder::Access::None && !r.path.empty()) wrong += "path '" + r.path + "'; ";
      // Exactly one line may be logged, and it must hold both the path and the reason.
      if (log.lines.size() != 1 || log.Count({c.wanted, c.says}) != 1) wrong += "log: " + log.All();
      return wrong;
    });
    if (!answer) GTEST_SKIP() << "cannot drop root privileges to try folder modes";
    EXPECT_EQ(*answer, "");
  }
  EXPECT_FALSE(std::filesystem::exists(Path("readonly-parent/junkyard")));
  // Gives the mode back after the 0000 case, so that TearDown can open the folder while removing
  // it.
  std::filesystem::permissions(Path("private"), std::filesystem::perms(0700));
}

}  // namespace
}  // namespace junk::test
