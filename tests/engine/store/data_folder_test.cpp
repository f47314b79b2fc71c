// Data folder resolution: the flag wins, then XDG_DATA_HOME, then HOME; a folder that cannot
// be made falls back to a temporary one with an error.
#include "engine/store/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "tests/engine/store/scratch.h"

namespace junk::test {
namespace {

class DataFolderTest : public ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    for (const char* n : {"XDG_DATA_HOME", "HOME"}) {
      const char* v = std::getenv(n);
      saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    for (auto& [n, v] : saved_) v ? ::setenv(n.c_str(), v->c_str(), 1) : ::unsetenv(n.c_str());
    ScratchDir::TearDown();
  }
  void Env(const char* xdg, const char* home) {
    xdg ? ::setenv("XDG_DATA_HOME", xdg, 1) : ::unsetenv("XDG_DATA_HOME");
    home ? ::setenv("HOME", home, 1) : ::unsetenv("HOME");
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataFolderTest, PicksTheFirstSourceThatIsSetAndCreatesIt) {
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
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env(c.xdg, c.home);
    LogCapture log;
    DataFolder::Result r = DataFolder::Resolve(c.override);
    EXPECT_EQ(r.path, c.expected);
    EXPECT_FALSE(r.fallback);
    EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    EXPECT_EQ(log.lines.size(), 0u) << log.All();
  }
}

TEST_F(DataFolderTest, AFolderThatCannotBeMadeFallsBackToATemporaryOne) {
  Write("file", "a regular file where the folder should be");
  Env(nullptr, nullptr);
  for (const std::string& wanted : {Path("file/sub"), Path("file"), std::string()}) {
    SCOPED_TRACE(wanted);
    LogCapture log;
    DataFolder::Result r = DataFolder::Resolve(wanted);
    EXPECT_TRUE(r.fallback);
    EXPECT_FALSE(r.error.empty());
    if (!wanted.empty()) {
      EXPECT_NE(r.error.find(wanted), std::string::npos) << r.error;
    }
    EXPECT_TRUE(std::filesystem::is_directory(r.path)) << r.path;
    EXPECT_EQ(log.Count({r.error, r.path}), 1) << log.All();
  }
}

}  // namespace
}  // namespace junk::test
