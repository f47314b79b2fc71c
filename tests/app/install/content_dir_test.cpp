// Where a run finds its content without --content-dir: beside an installed binary, else the
// source tree's folder a build-folder run reads.
#include "app/content_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace junk::app {
namespace {

namespace fs = std::filesystem;

class ContentDirTest : public testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("junk_content_dir_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  // A tree as `cmake --install` lays it out under `prefix`, with or without its scene list.
  fs::path Installed(const std::string& prefix, bool withSceneList) {
    const fs::path base = root / prefix;
    fs::create_directories(base / "bin");
    fs::create_directories(base / "share/junkyard/scenes");
    if (withSceneList) std::ofstream(base / "share/junkyard/scenes/list.json") << "[]\n";
    return base / "bin/junkyard";
  }

  fs::path root;
};

TEST_F(ContentDirTest, AnInstalledTreeReadsItsOwnContentWhereverItWasUnpacked) {
  for (const char* prefix : {"usr", "opt/games/junkyard", "home/player/.local"}) {
    const fs::path exe = Installed(prefix, true);
    EXPECT_EQ(FindContentDir(exe.string(), "../share/junkyard", "/src/content"),
              (root / prefix / "share/junkyard").string())
        << prefix;
  }
}

TEST_F(ContentDirTest, WithoutAnInstalledSceneListTheBuiltInFolderIsRead) {
  const fs::path bare = Installed("bare", false);
  // A folder named list.json is not a scene list either.
  const fs::path odd = Installed("odd", false);
  fs::create_directories(root / "odd/share/junkyard/scenes/list.json");
  struct Case {
    const char* what;
    std::string exe;
    std::string relative;
  } cases[] = {
      {"a build folder (nothing beside it)", (root / "build/app/junkyard").string(), "../share/junkyard"},
      {"a share folder without scenes", bare.string(), "../share/junkyard"},
      {"a folder where the list should be", odd.string(), "../share/junkyard"},
      {"no known executable path", "", "../share/junkyard"},
      {"no install layout compiled in", Installed("norel", true).string(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FindContentDir(c.exe, c.relative, "/src/content"), "/src/content") << c.what;
}

TEST(DefaultContentDirTest, ARunFromTheBuildFolderReadsTheSourceContent) {
  // A test binary sits in the build folder like the game's own build-folder binary.
  EXPECT_EQ(fs::path(DefaultContentDir()), fs::path(JUNK_CONTENT_DIR));
}

}  // namespace
}  // namespace junk::app
