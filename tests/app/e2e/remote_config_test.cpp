// The cached remote configuration in the data folder, through a whole headless start: the
// merchant's sale price and the stage start levels follow it, a damaged copy gives one log
// line and the defaults, and the level plays either way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/session.h"
#include "tests/app/run_options.h"
#include "engine/core/log.h"
#include "game/coordinator/game_manager.h"
#include "game/economy/merchant.h"
#include "game/levels/level_loader.h"
#include "game/services/remote_config.h"

namespace junk::app {
namespace {

namespace fs = std::filesystem;

class RemoteConfigRun : public testing::Test {
 protected:
  void SetUp() override {
    dir = testing::TempDir() + "junk_remote_" + std::to_string(getpid());
    previousSink = Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level >= LogLevel::Warning) problems.push_back(line);
    });
  }
  void TearDown() override {
    Log::SetSink(previousSink);
    fs::remove_all(dir);
  }
  int ProblemsMentioning(const std::string& text) const {
    int n = 0;
    for (const std::string& p : problems) n += p.find(text) != std::string::npos;
    return n;
  }

  std::string dir;
  std::vector<std::string> problems;
  Log::Sink previousSink;
};

TEST_F(RemoteConfigRun, TheDataFoldersCopySetsTheSalePriceAndTheStageStartLevels) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    float coeff;
    int renovation, decoration;
    int lines;  // log lines naming the file
  };
  const Case cases[] = {
      {"no copy", std::nullopt, 1.f, 2, 4, 0},
      {"a copy", R"({"priceCoeff":"2","UnlockRenovL":"3_6","CameraDist":"12"})", 2.f, 3, 6, 0},
      {"a damaged copy", R"({"priceCoeff":"2","UnlockRenovL":)", 1.f, 2, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    problems.clear();
    fs::remove_all(dir);
    fs::create_directories(dir + "/data");
    if (c.file) std::ofstream(dir + "/data/" + RemoteConfig::kFileName, std::ios::binary) << *c.file;

    Options o = HeadlessRun(dir + "/data", false);
    Session s(o);
    std::string error;
    ASSERT_TRUE(s.Init(error)) << error;
    Merchant* merchant = nullptr;
    for (int i = 0; i < 60 * 20 && !merchant; ++i) {
      s.Step(1.f / 60.f);
      if (s.engine().scenes().GetSceneByName("Level_1")) merchant = s.engine().FindObjectOfType<Merchant>(true);
    }
    ASSERT_NE(merchant, nullptr) << "level 1 is played";
    for (int i = 0; i < 30; ++i) s.Step(1.f / 60.f);  // the coefficient lands 0.1 s after the load

    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->priceCoeff, c.coeff);
    EXPECT_EQ(gm->flow().LevelStartRenovation, c.renovation);
    EXPECT_EQ(gm->flow().LevelStartDecoration, c.decoration);
    ASSERT_FALSE(merchant->moneyPriceInLevel.empty());
    EXPECT_FLOAT_EQ(merchant->GetLevelPrice(), merchant->moneyPriceInLevel[0] * c.coeff);
    EXPECT_EQ(ProblemsMentioning(RemoteConfig::kFileName), c.lines);
    s.Quit();
  }
}

}  // namespace
}  // namespace junk::app
