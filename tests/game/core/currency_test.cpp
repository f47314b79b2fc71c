// Money never goes below zero and always reports its balance; player tuning falls back safely.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "game/core/currency.h"
#include "game/core/player_data.h"

namespace junk {
namespace {

TEST(MoneyTest, BalanceClampsAtZeroAndEveryChangeIsReported) {
  std::vector<float> seen;
  Money m("Money", 3, [&](float v) { seen.push_back(v); });
  struct Step {
    float add, expected;
  } steps[] = {{-5, 0}, {0, 0}, {2.5f, 2.5f}, {-2.5f, 0}, {10, 10}};
  for (auto& s : steps) {
    m.AddValue(s.add);
    EXPECT_FLOAT_EQ(m.Value(), s.expected);
  }
  // Six reports for five steps: the constructor reports the opening 3 first. Then 3 - 5 is held at
  // 0, and adding 0 still reports.
  EXPECT_EQ(seen, (std::vector<float>{3, 0, 0, 2.5f, 0, 10}));
  EXPECT_EQ(m.Name(), "Money");
}

TEST(MoneyTest, WorksWithoutACallback) {
  Money gem("Gem", 0);
  // No callback was passed, so this change must not try to report; 0 - 1 is held at 0.
  gem.AddValue(-1);
  EXPECT_EQ(gem.Value(), 0);
}

class PlayerTuningTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& text) {
    // One file per test: CTest runs the tests of this binary in parallel processes.
    std::string path = ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                       std::to_string(n_++) + ".json";
    std::ofstream(path) << text;
    return path;
  }
  // Counts the files one test writes, so several calls in the same test get different names.
  int n_ = 0;
};

TEST_F(PlayerTuningTest, AuthoredValuesReplaceCreationValuesField_by_field) {
  PlayerData d;
  EXPECT_TRUE(d.LoadTuning(Write(R"({"_moveDefaultSpeed": 9.5})")));
  EXPECT_FLOAT_EQ(d.MoveDefaultSpeed(), 9.5f);
  // The file sets one field; this speed and the minimum below keep the values a new PlayerData
  // has, 4 and 0.6.
  EXPECT_FLOAT_EQ(d.MoveDefaultMinusSpeed(), 4.f);
  EXPECT_FLOAT_EQ(d.MoveMinSpeed(), 0.6f);
  EXPECT_FALSE(d.CanMove);
}

TEST_F(PlayerTuningTest, BadFilesChangeNothing) {
  for (const char* text : {"not json", "[1,2]", R"({"_moveMinSpeed": "fast"})", R"({"_moveMinSpeed": -1})"}) {
    // A new object for each text, so the 0.6 below is the creation value and not left from an
    // earlier pass.
    PlayerData d;
    EXPECT_FALSE(d.LoadTuning(Write(text))) << text;
    EXPECT_FLOAT_EQ(d.MoveMinSpeed(), 0.6f) << text;
  }
  PlayerData d;
  EXPECT_FALSE(d.LoadTuning("/nonexistent/player.json"));
  EXPECT_FLOAT_EQ(d.MoveDefaultSpeed(), 13.f);
}

}  // namespace
}  // namespace junk
