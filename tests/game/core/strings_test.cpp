// The string table: language codes, how tables are merged and refused, and which text a
// missing translation falls back to.
#include <gtest/gtest.h>

#include "game/core/strings.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

class StringsTest : public EngineTest {};

TEST(LanguageCodes, LocaleNamesAreRecognisedByTheirLanguage) {
  struct Case {
    const char* code;
    bool known;
    Language lang;
  } cases[] = {
      {"zh", true, Language::Chinese},       {"en", true, Language::English},
      {"zh_CN.UTF-8", true, Language::Chinese}, {"en-GB", true, Language::English},
      {"EN_us", true, Language::English},    {"de_DE", false, {}},
      {"english", false, {}},                {"", false, {}},
      {"C", false, {}},                      {"z", false, {}},
  };
  for (const Case& c : cases) {
    Language l = Language::Chinese;
    EXPECT_EQ(ParseLanguage(c.code, &l), c.known) << c.code;
    if (c.known) {
      EXPECT_EQ(l, c.lang) << c.code;
    }
  }
}

TEST_F(StringsTest, TextsFollowTheLanguageAndFallBackToChineseThenTheId) {
  Strings& s = E().Get<Strings>();
  ASSERT_TRUE(s.AddTable(R"({"a": {"zh": "甲", "en": "A"}, "b": {"zh": "乙"}})", "t.json"));
  int changes = 0;
  ScopedConnection c = s.LanguageChanged.Subscribe([&] { ++changes; });
  EXPECT_EQ(Tr("a"), "甲");
  s.SetLanguage(Language::English);
  s.SetLanguage(Language::English);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Tr("a"), "A");
  EXPECT_EQ(Tr("b"), "乙");
  EXPECT_EQ(Tr("nope"), "nope");
}

TEST_F(StringsTest, ABadTableAddsNothing) {
  Strings& s = E().Get<Strings>();
  ASSERT_TRUE(s.AddTable(R"({"a": {"zh": "甲"}})", "first.json"));
  const char* bad[] = {
      R"([1, 2])",                                    // not an object
      R"({"x": "text"})",                             // not a translation object
      R"({"x": {"en": "X"}})",                        // no Chinese text
      R"({"x": {"zh": "x", "fr": "X"}})",             // unknown language
      R"({"x": {"zh": 3}})",                          // not a text
      R"({"x": {"zh": "x"}, "a": {"zh": "again"}})",  // redefines an id of another file
      R"({"x": )",                                    // cut short
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(s.AddTable(text, "bad.json", &error)) << text;
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_FALSE(s.Has("x")) << text;
  }
  EXPECT_EQ(Tr("a"), "甲");
}

}  // namespace
}  // namespace junk::test
