// Prefab parameters read from scene files: numbers a type cannot hold fall back to the default
// instead of overflowing or making a part infinitely large.
#include <gtest/gtest.h>

#include "game/prefabs/prefab_util.h"

namespace junk::prefabs {
namespace {

using nlohmann::json;

TEST(PrefabParams, NumbersOutOfTheTypesRangeGiveTheFallback) {
  struct Case {
    const char* text;
    int asInt;
    uint64_t asSeed;
    float asFloat;
  } cases[] = {
      {"13", 13, 13, 13.f},
      {"-2", -2, 7, -2.f},                           // no negative seed
      {"2.5", 2, 2, 2.5f},                           // decimals are cut toward zero for whole numbers
      {"2220000000.5", 7, 2220000000, 7.f},          // beyond an int; a float part too big for a scene
      {"18446744073709551615", 7, 18446744073709551615ull, 7.f},
      {"1e300", 7, 7, 7.f},
      {"-1e300", 7, 7, 7.f},
      {"\"5\"", 7, 7, 7.f},                          // text is not a number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const json p = json::parse(std::string("{\"v\":") + c.text + "}");
    EXPECT_EQ(Param<int>(p, "v", 7), c.asInt);
    EXPECT_EQ(Param<uint64_t>(p, "v", 7), c.asSeed);
    EXPECT_EQ(Param<float>(p, "v", 7.f), c.asFloat);
  }
  EXPECT_EQ(Param<bool>(json{{"v", true}}, "v", false), true);
  EXPECT_EQ(Param<std::string>(json{{"v", "Round"}}, "v", "Default"), "Round");
}

TEST(PrefabParams, VectorsTakeOneNumberOrThreeWithinTheSceneBounds) {
  EXPECT_EQ(ParamVec3(json::parse(R"({"s":[1,2,3]})"), "s", Vec3(9)), Vec3(1, 2, 3));
  EXPECT_EQ(ParamVec3(json::parse(R"({"s":2})"), "s", Vec3(9)), Vec3(2));
  for (const char* bad : {R"({"s":1e300})", R"({"s":[1,1e300,3]})", R"({"s":[1,2]})", R"({"s":"big"})"})
    EXPECT_EQ(ParamVec3(json::parse(bad), "s", Vec3(9)), Vec3(9)) << bad;
}

}  // namespace
}  // namespace junk::prefabs
