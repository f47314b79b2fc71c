// The per-engine analytics service: the remote configuration read from the data folder on the
// first frame, its delivery to listeners early and late, and two games in one process.
#include "game/services/analytics.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "game/coordinator/game_manager.h"
#include "tests/engine/store/scratch.h"

namespace junk::test {
namespace {

// Checks how remote values get from a JSON text to their listeners, either from the file in the
// data folder or from a direct OnRemoteUpdated call. The nested Game subscribes before any frame
// has run, so its list holds each delivery from the first one on. Parsed values are compared both
// in the delivery and in the service's own start levels. The last test runs two engines side by
// side to show that they share none of this.
class AnalyticsTest : public ScratchDir {
 protected:
  /// An engine whose analytics service reads from `folder`, with its deliveries recorded.
  struct Game {
    // The folder must be set before the first frame, which is when the file is read. The handler
    // keeps a pointer to this object, so a Game has to stay where it was built.
    explicit Game(const std::string& folder) : engine(std::make_unique<Engine>()) {
      Analytics& a = engine->Get<Analytics>();
      a.dataDir = folder;
      conn = a.RemoteConfigLoaded.Subscribe([this](const RemoteValues& v) { delivered.push_back(v); });
    }
    Analytics& analytics() { return engine->Get<Analytics>(); }
    void Frames(int n) { engine->StepFrames(n, 1.f / 60.f); }
    std::unique_ptr<Engine> engine;
    std::vector<RemoteValues> delivered;
    ScopedConnection conn;
  };
};

TEST_F(AnalyticsTest, TheFirstFrameReadsTheDataFoldersCopyAndDeliversItOnce) {
  struct Case {
    const char* name;
    // No value means that no file is written, which differs from a file with bad content: only the
    // latter is logged.
    std::optional<std::string> file;
    float price;
    int renovation, decoration;
    float cameraDistance;
    int loggedLines;  // each naming the file
  };
  // Values arrive as text. "3_6" sets renovation to 3 and decoration to 6, and a CameraDist of
  // "12" is read as a distance of 1.2. The damaged text lacks its closing brace, so even its
  // readable price is not used.
  const Case cases[] = {
      {"no file: the defaults", std::nullopt, 1.f, 2, 4, 1.f, 0},
      {"all three", R"({"priceCoeff":"1.5","UnlockRenovL":"3_6","CameraDist":"12"})", 1.5f, 3, 6, 1.2f, 0},
      {"start levels without an underscore change nothing", R"({"UnlockRenovL":"36"})", 1.f, 2, 4, 1.f, 0},
      {"damaged: one line and the defaults", R"({"priceCoeff":"1.5","UnlockRenovL":"3_6")", 1.f, 2, 4, 1.f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the copy the case before wrote; the first case depends on there being none.
    std::filesystem::remove(Path(RemoteConfig::kFileName));
    if (c.file) Write(RemoteConfig::kFileName, *c.file);
    LogCapture log;
    Game game(dir);
    EXPECT_TRUE(game.delivered.empty()) << "nothing is read before the first frame";
    game.Frames(1);
    ASSERT_EQ(game.delivered.size(), 1u);
    const RemoteValues& v = game.delivered[0];
    EXPECT_FLOAT_EQ(v.priceCoeff, c.price);
    EXPECT_FLOAT_EQ(v.CameraDistance(), c.cameraDistance);
    EXPECT_EQ(game.analytics().LevelStartRenovation, c.renovation);
    EXPECT_EQ(game.analytics().LevelStartDecoration, c.decoration);
    // Together with the next check this means that the line naming the file is the only one
    // logged.
    EXPECT_EQ(static_cast<int>(log.lines.size()), c.loggedLines) << log.All();
    EXPECT_EQ(log.Count({RemoteConfig::kFileName}), c.loggedLines) << log.All();
    game.Frames(30);
    EXPECT_EQ(game.delivered.size(), 1u) << "read once per run";
  }
}

TEST_F(AnalyticsTest, ALateListenerGetsTheDeliveryThatCameFirstAndTheNextOnes) {
  Game game("");
  std::vector<float> prices;
  // Subscribing before any delivery must not call the handler with default values.
  ScopedConnection early = game.analytics().OnRemoteConfig([&](const RemoteValues& v) { prices.push_back(v.priceCoeff); });
  EXPECT_TRUE(prices.empty()) << "nothing has arrived yet";
  game.analytics().OnRemoteUpdated(*RemoteConfig::Parse(R"({"priceCoeff":"0.5"})"));
  std::vector<float> late;
  // The delivery of 0.5 is already past, so it is handed over during this call, without waiting
  // for a frame.
  ScopedConnection conn = game.analytics().OnRemoteConfig([&](const RemoteValues& v) { late.push_back(v.priceCoeff); });
  EXPECT_EQ(late, std::vector<float>{0.5f});
  game.analytics().OnRemoteUpdated(*RemoteConfig::Parse(R"({"priceCoeff":"2"})"));
  // After that, both listeners get the next delivery once, and neither sees the first one twice.
  EXPECT_EQ(late, (std::vector<float>{0.5f, 2.f}));
  EXPECT_EQ(prices, (std::vector<float>{0.5f, 2.f}));
}

TEST_F(AnalyticsTest, TwoGamesInOneProcessKeepTheirOwnRemoteValues) {
  Write("a/" + std::string(RemoteConfig::kFileName), R"({"priceCoeff":"2","UnlockRenovL":"3_6"})");
  // The second folder exists but holds no configuration, so any value other than a default in that
  // game would have come from the first.
  std::filesystem::create_directories(Path("b"));
  Game a(Path("a"));
  GameManager* gmA = a.engine->CreateObject("GameManager")->AddComponent<GameManager>();
  a.Frames(2);
  // Built while the first game is still alive and configured, so values kept per process would
  // show up here.
  Game b(Path("b"));
  GameManager* gmB = b.engine->CreateObject("GameManager")->AddComponent<GameManager>();
  b.Frames(2);

  EXPECT_EQ(gmA->priceCoeff, 2.f);
  // The start levels are checked in the level flow as well as in the service, because the manager
  // passes them on.
  EXPECT_EQ(gmA->flow().LevelStartRenovation, 3);
  EXPECT_EQ(gmA->flow().LevelStartDecoration, 6);
  EXPECT_EQ(a.analytics().LevelStartRenovation, 3);
  EXPECT_EQ(gmB->priceCoeff, 1.f) << "the second game has no copy: its defaults";
  EXPECT_EQ(gmB->flow().LevelStartRenovation, 2);
  EXPECT_EQ(gmB->flow().LevelStartDecoration, 4);
  EXPECT_EQ(b.analytics().LevelStartRenovation, 2);
}

}  // namespace
}  // namespace junk::test
