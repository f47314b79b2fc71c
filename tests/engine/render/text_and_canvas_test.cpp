// The CPU side of text and canvas drawing: UTF-8 decoding, the glyph atlas over the CJK
// font and its fallback when the font is missing, and the fill shapes of images.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/render/batch.h"
#include "engine/render/glyph_atlas.h"
#include "engine/ui/canvas.h"

namespace junk::render {
namespace {

// Checks the geometry that text and radial images turn into, without drawing anything. DecodeUtf8
// is run over a table of byte strings. The atlas tests follow one order: Require names the text,
// Rebuild packs its glyphs, and Layout then returns quads whose count and corners are compared.
// AtlasTest supplies an atlas with the font loaded, while the fallback test builds its own atlases
// from unusable paths. The fans from RadialFillFan are measured by area and position.
TEST(DecodeUtf8, DecodesValidTextAndReplacesBrokenBytes) {
  struct Case {
    std::string in;
    std::u32string out;
  } cases[] = {
      {"Ab", U"Ab"},
      {"关卡", U"关卡"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\xFF" "b", U"a\uFFFDb"},       // stray byte
      {"\xE5\x85", U"\uFFFD\uFFFD"},    // cut-off sequence
      {"\xE5" "A", U"\uFFFDA"},         // lead byte without continuation
  };
  // Each undecodable byte gives one replacement: E5 85 yields two, while E5 before A yields one
  // and keeps the A, so a broken lead byte must not swallow what follows it.
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

class AtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = GlyphAtlas::FindDefaultFont();
    // A skip or a failed assertion in SetUp keeps the test body from running, so the bodies can
    // rely on a loaded font.
    if (path.empty()) GTEST_SKIP() << "the CJK font is not installed";
    std::string error;
    ASSERT_TRUE(atlas.LoadFont(path, error)) << error;
  }
  std::string path;
  GlyphAtlas atlas;
};

TEST_F(AtlasTest, PacksOnlyWhatIsAskedAndGrowsForNewText) {
  atlas.Rebuild();
  // Taken after a Rebuild with nothing required, so the later count does not depend on how many
  // glyphs the atlas starts with.
  size_t base = atlas.glyphCount();
  EXPECT_GT(base, 60u);
  // Five code points but four new glyphs: the space adds none to the count.
  atlas.Require("关卡 等级");
  EXPECT_TRUE(atlas.Rebuild());
  EXPECT_EQ(atlas.glyphCount(), base + 4);
  EXPECT_FALSE(atlas.Rebuild());  // nothing new

  TextLayout l = atlas.Layout("关卡", 40);
  ASSERT_EQ(l.quads.size(), 2u);
  for (const TextQuad& q : l.quads) {
    EXPECT_GT(q.max.x - q.min.x, 20);
    EXPECT_LE(q.max.y, 1.f);  // below the block's top
    EXPECT_NE(q.uvMin, q.uvMax);
  }
  EXPECT_GT(l.width(), 60);
  EXPECT_NEAR(l.height(), l.lineHeight, 1e-3f);
}

TEST_F(AtlasTest, ManyCodePointsGrowTheAtlasInsteadOfDroppingGlyphs) {
  std::string text;
  // Encodes each code point by hand in the three-byte form, which covers this range: 0x4E00
  // becomes E4 B8 80.
  for (char32_t cp = 0x4E00; cp < 0x4E00 + 400; ++cp) {
    text += static_cast<char>(0xE0 | (cp >> 12));
    text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  }
  atlas.Require(text);
  atlas.Rebuild();
  EXPECT_GT(atlas.width() * atlas.height(), 512 * 512);
  TextLayout l = atlas.Layout(text, 20);
  EXPECT_EQ(l.quads.size(), 400u);  // one quad each: no missing-glyph boxes (four quads)
}

TEST_F(AtlasTest, LinesStackDownward) {
  atlas.Rebuild();
  TextLayout l = atlas.Layout("ab\ncd", 30);
  ASSERT_EQ(l.lineWidths.size(), 2u);
  ASSERT_EQ(l.quads.size(), 4u);
  // The newline makes no quad, so quad 2 is the c. With y pointing up, its top must lie under the
  // bottom of the a, give or take one unit.
  EXPECT_LT(l.quads[2].max.y, l.quads[0].min.y + 1);
  EXPECT_EQ(l.quads[2].line, 1);
}

TEST(AtlasFallback, MissingOrBrokenFontGivesAMessageAndStillDrawsText) {
  std::string junkPath = ::testing::TempDir() + "/not_a_font.ttf";
  // The temporary stream closes at the end of the statement, so the bytes are on disk before
  // LoadFont reads them.
  std::ofstream(junkPath) << "this is not a font at all";
  struct Case {
    std::string path;
    const char* says;
  } cases[] = {{"/nonexistent/font.ttc", "cannot open"}, {junkPath, "not a readable"}};
  for (const Case& c : cases) {
    GlyphAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.LoadFont(c.path, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_FALSE(atlas.hasFont());
    atlas.Require("Level 3 关卡");
    atlas.Rebuild();
    // The two boxes account for eight quads, so more than twelve must come from the six visible
    // ASCII characters.
    TextLayout l = atlas.Layout("Level 3 关卡", 24);
    // ASCII from the built-in glyphs, the two CJK characters as four-sided boxes.
    EXPECT_GT(l.quads.size(), 20u);
    EXPECT_GT(l.width(), 24 * 4);
  }
}

TEST(RadialFill, FanCoversTheFilledShareOfTheRectangle) {
  // Sums the triangles that share the fan's first point; the absolute value makes the winding
  // direction irrelevant.
  auto area = [](const std::vector<Vec2>& fan) {
    float a = 0;
    // Written as i + 1 < size so that an empty fan, as for amount 0, gives zero; size() - 1 would
    // wrap around.
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
      Vec2 u = fan[i] - fan[0], v = fan[i + 1] - fan[0];
      a += std::fabs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
  };
  using M = Image::FillMethod;
  struct Case {
    M method;
    int origin;
    float amount;
    bool clockwise;
    float share;
  } cases[] = {
      {M::Radial360, 0, 1, true, 1},       {M::Radial360, 0, 0.5f, true, 0.5f}, {M::Radial360, 2, 0.25f, false, 0.25f},
      {M::Radial360, 1, 0, true, 0},       {M::Radial180, 0, 0.5f, true, 0.5f}, {M::Radial180, 3, 1, false, 1},
      {M::Radial90, 0, 1, true, 1},        {M::Radial90, 2, 0.5f, true, 0.5f},
  };
  for (const Case& c : cases) {
    auto fan = RadialFillFan(100, 100, static_cast<int>(c.method), c.origin, c.amount, c.clockwise);
    // The amount is a share of the method's own sweep: half of Radial90 still covers half of the
    // 100 by 100 rectangle, 5000 of 10000.
    EXPECT_NEAR(area(fan) / 10000.f, c.share, 0.01f)
        << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
  }
}

TEST(RadialFill, ClockwiseFromTheBottomFillsTheLeftHalfFirst) {
  // Seen on screen (y up), clockwise from 6 o'clock passes 9 o'clock first.
  auto fan = RadialFillFan(100, 100, static_cast<int>(Image::FillMethod::Radial360), 0, 0.5f, true);
  for (const Vec2& p : fan) EXPECT_LE(p.x, 50.01f);
}

}  // namespace
}  // namespace junk::render
