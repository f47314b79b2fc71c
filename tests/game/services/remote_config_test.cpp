// The remote configuration: the number rules of "priceCoeff", "UnlockRenovL" and "CameraDist",
// a delivery's texts with their defaults, and damaged or odd deliveries falling back safely.
#include "game/services/remote_config.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/store/scratch.h"

namespace junk::test {
namespace {

// Each text goes through the two parsers and the two rules built on them, so one row fixes four
// results. A text such as "0.75" is a decimal but no integer, while "12abc" is neither: a leading
// number is not enough.
TEST(RemoteNumberTest, OnlyAWholeNumberTextIsANumber) {
  struct Case {
    const char* text;
    std::optional<float> decimal;
    std::optional<int> integer;
  };
  // The two rows around the int limit share one float, since 2147483647.f rounds to 2147483648;
  // only the integer column tells them apart. The lowest int is written as -2147483647 - 1 because
  // 2147483648 does not fit an int before the minus is applied.
  const Case cases[] = {
      {"1", 1.f, 1},
      {"0.75", 0.75f, std::nullopt},
      {"-2", -2.f, -2},
      {"  12\t\n", 12.f, 12},  // spaces around the number do not count
      {"+3", 3.f, 3},
      {".5", 0.5f, std::nullopt},
      {"1e-3", 1e-3f, std::nullopt},
      {"1,5", std::nullopt, std::nullopt},  // a comma is no decimal point here
      {"1.5.2", std::nullopt, std::nullopt},
      {"12abc", std::nullopt, std::nullopt},
      {"1 2", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"   ", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"+-3", std::nullopt, std::nullopt},
      {"--3", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
      {"inf", std::nullopt, std::nullopt},
      {"nan", std::nullopt, std::nullopt},
      {"1e39", std::nullopt, std::nullopt},  // beyond a float
      {"2147483647", 2147483647.f, 2147483647},
      {"2147483648", 2147483648.f, std::nullopt},  // beyond an int
      {"-2147483648", -2147483648.f, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(RemoteText::Decimal(c.text), c.decimal);
    EXPECT_EQ(RemoteText::Integer(c.text), c.integer);
    // An unparsable text gives 0 here, not the default: "1,5" makes the price coefficient 0. The
    // default is for a missing entry, which is a different case from a bad one.
    EXPECT_EQ(PriceCoeffFrom(c.text), c.decimal.value_or(0.f));
    EXPECT_EQ(CameraDistFrom(c.text), c.integer.value_or(0));
  }
}

// Both parts are parsed on their own, so one bad half does not spoil the other: "x_7" gives 0 and
// 7. The text is cut before it is parsed, which is why spaces around either part do no harm.
TEST(RemoteNumberTest, UnlockLevelsSplitAtTheFirstUnderscore) {
  struct Case {
    const char* text;
    bool has;
    int renovation, decoration;
  };
  const Case cases[] = {
      {"2_4", true, 2, 4},
      {"3_6", true, 3, 6},
      {" 5 _ 9 ", true, 5, 9},
      {"x_7", true, 0, 7},   // an unparsable part gives 0
      {"3_", true, 3, 0},
      {"_", true, 0, 0},
      {"3_6_7", true, 3, 0},  // only the first "_" splits: "6_7" is no number
      {"36", false, -1, -1},  // without "_" the levels stay as they were
      {"", false, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    RemoteValues v;
    // -1 is a marker that none of the texts parses to. It separates levels left untouched, as for
    // "36", from levels set to 0 by an unparsable part, as for "_".
    v.levelStartRenovation = -1;
    v.levelStartDecoration = -1;
    ApplyUnlockLevels(c.text, v);
    EXPECT_EQ(v.hasUnlock, c.has);
    EXPECT_EQ(v.levelStartRenovation, c.renovation);
    EXPECT_EQ(v.levelStartDecoration, c.decoration);
  }
}

// A missing key and a bad text end differently: without "priceCoeff" the price is 1, with "1,5" it
// is 0. An entry of the wrong JSON type counts as missing, so the number 2 leaves the price at 1
// while "CameraDist" beside it still applies.
TEST(RemoteConfigTest, TheValuesComeFromTheDeliveryOrTheirDefaults) {
  struct Case {
    const char* name;
    const char* json;
    float price;
    bool hasUnlock;
    int renovation, decoration, cameraDist;
  };
  const Case cases[] = {
      {"empty delivery: defaults", "{}", 1.f, true, 2, 4, 10},
      {"all three", R"({"priceCoeff":"1.25","UnlockRenovL":"3_6","CameraDist":"12"})", 1.25f, true, 3, 6, 12},
      {"unparsable texts give 0", R"({"priceCoeff":"1,5","CameraDist":"far"})", 0.f, true, 2, 4, 0},
      {"no underscore keeps the levels", R"({"UnlockRenovL":"7"})", 1.f, false, 2, 4, 10},
      {"a number instead of a text is skipped", R"({"priceCoeff":2,"CameraDist":"8"})", 1.f, true, 2, 4, 8},
      {"other keys are kept but unused", R"({"adsEnabled":"0","priceCoeff":"0.5"})", 0.5f, true, 2, 4, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    std::optional<RemoteConfig> config = RemoteConfig::Parse(c.json, &error);
    ASSERT_TRUE(config) << error;
    RemoteValues v = config->Values();
    EXPECT_EQ(v.priceCoeff, c.price);
    EXPECT_EQ(v.hasUnlock, c.hasUnlock);
    // The levels are compared only when the unlock text had its underscore, so the 2 and 4 in the
    // "7" row are filler and are not checked.
    if (v.hasUnlock) {
      EXPECT_EQ(v.levelStartRenovation, c.renovation);
      EXPECT_EQ(v.levelStartDecoration, c.decoration);
    }
    EXPECT_EQ(v.cameraDist, c.cameraDist);
  }
}

// The delivered whole number counts tenths, so 12 becomes 1.2. Get hands back the raw text, and
// its second argument matters only for a key that is absent: "10" is ignored here.
TEST(RemoteConfigTest, ACameraDistOfTwelveIsOnePointTwo) {
  auto config = RemoteConfig::Parse(R"({"CameraDist":"12"})");
  ASSERT_TRUE(config);
  EXPECT_FLOAT_EQ(config->Values().CameraDistance(), 1.2f);
  EXPECT_EQ(config->Get("CameraDist", "10"), "12");
  EXPECT_EQ(config->Get("Missing", "fallback"), "fallback");
}

TEST(RemoteConfigTest, NonTextValuesAreSkippedWithAReasonEach) {
  // The object is left open so that the loop can append n0 to n29. Five odd entries and thirty
  // numbers make the 35 skipped ones, and "ok" is the single text kept.
  std::string json = R"({"a":1,"b":true,"c":null,"d":[1],"e":{"x":"1"},"ok":"yes")";
  for (int i = 0; i < 30; ++i) json += ",\"n" + std::to_string(i) + "\":" + std::to_string(i);
  json += "}";
  auto config = RemoteConfig::Parse(json);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->size(), 1u);
  EXPECT_EQ(config->Get("ok", ""), "yes");
  EXPECT_FALSE(config->Has("e"));
  // The count covers every skipped entry, while the list of reasons stops at its limit, so a huge
  // delivery cannot grow the list without end.
  EXPECT_EQ(config->skippedCount(), 35u);
  ASSERT_EQ(config->skipped().size(), RemoteConfig::kMaxSkipReasons);
  // Reasons keep the order of the delivery: "a" is at index 0 and "d", the fourth entry, at index
  // 3. The size is asserted first, so these indexes exist.
  EXPECT_EQ(config->skipped()[0], "remote config: \"a\" is a number, not a text; skipped");
  EXPECT_EQ(config->skipped()[3], "remote config: \"d\" is an array, not a text; skipped");
}

TEST(RemoteConfigTest, ADeliveryThatIsNotAnObjectOfTextsIsRefusedWithAReason) {
  struct Case {
    std::string json;
    // A fragment that the error must contain, not the whole message. A position is line and
    // column: {"priceCoeff": has 14 characters, so the missing value is reported at column 15,
    // just past the end.
    std::string reason;
  };
  const Case cases[] = {
      {"", "remote config:1:1:"},
      {"{\"priceCoeff\":", "remote config:1:15:"},
      {"[\"priceCoeff\",\"1\"]", "not an object"},
      {"\"1\"", "not an object"},
      {"{\"priceCoeff\":\"\xC3\x28\"}", "remote config:"},  // ill-formed UTF-8
      {std::string(300, '[') + std::string(300, ']'), "nested deeper than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json.substr(0, 40));
    std::string error;
    EXPECT_FALSE(RemoteConfig::Parse(c.json, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

class RemoteConfigFileTest : public ScratchDir {};

TEST_F(RemoteConfigFileTest, TheCachedCopyFallsBackToDefaultsWhenMissingOrDamaged) {
  struct Case {
    const char* name;
    std::string bytes;  // "<missing>" for no file
    float price;
    bool logged;  // each line then names the file
  };
  // A missing file is silent, but a damaged, oversized or partly skipped one must leave a log
  // line. The oversized row is one byte above the limit, the smallest size that is refused.
  const Case cases[] = {
      {"missing", "<missing>", 1.f, false},
      {"good", R"({"priceCoeff":"0.8"})", 0.8f, false},
      {"damaged", R"({"priceCoeff":"0.8")", 1.f, true},
      {"too large", std::string(RemoteConfig::kMaxFileBytes + 1, ' '), 1.f, true},
      {"a skipped entry", R"({"priceCoeff":0.8})", 1.f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows use the same file name, so the previous row's file has to go first; otherwise a
    // "missing" row placed after another would read old bytes.
    std::filesystem::remove(Path(RemoteConfig::kFileName));
    if (c.bytes != "<missing>") Write(RemoteConfig::kFileName, c.bytes);
    LogCapture log;
    RemoteConfig config = RemoteConfig::LoadOrEmpty(Path(RemoteConfig::kFileName));
    EXPECT_EQ(config.Values().priceCoeff, c.price);
    EXPECT_EQ(log.lines.empty(), !c.logged) << log.All();
    // Lines naming the file must equal all lines, so a message that omits the name fails the row.
    // With an empty log both sides are 0.
    EXPECT_EQ(log.Count({RemoteConfig::kFileName}), static_cast<int>(log.lines.size())) << log.All();
  }
}

}  // namespace
}  // namespace junk::test
