// The interface's icons in the glyph atlas: taken from the icon font where it has them, drawn
// as shapes where it does not or when the font is missing or broken, never a blank or a
// missing-glyph box, and placed in a label like a letter of its size.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "engine/render/glyph_atlas.h"
#include "engine/render/icon_shapes.h"
#include "engine/ui/widgets.h"

namespace junk::render {
namespace {

std::string AllIcons() {
  std::string s;
  for (int i = 0; i < static_cast<int>(Icon::Count); ++i) s += IconText(static_cast<Icon>(i));
  return s;
}

/// The coverage of a quad's picture in the atlas: the share of its pixels that are drawn, and
/// a fingerprint of which ones.
struct Ink {
  double share = 0;
  std::vector<bool> mask;
};
Ink InkOf(const GlyphAtlas& atlas, const TextQuad& q) {
  const int x0 = static_cast<int>(q.uvMin.x * atlas.width() + 0.5f), x1 = static_cast<int>(q.uvMax.x * atlas.width() + 0.5f);
  const int y0 = static_cast<int>(q.uvMax.y * atlas.height() + 0.5f), y1 = static_cast<int>(q.uvMin.y * atlas.height() + 0.5f);
  Ink ink;
  int drawn = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const bool on = atlas.pixels()[static_cast<size_t>((y * atlas.width() + x) * 4 + 3)] > 127;
      drawn += on;
      ++all;
      // A coarse 16 x 16 grid of the picture, to tell icons apart.
      if ((y - y0) % std::max(1, (y1 - y0) / 16) == 0 && (x - x0) % std::max(1, (x1 - x0) / 16) == 0)
        ink.mask.push_back(on);
    }
  ink.share = all ? static_cast<double>(drawn) / all : 0;
  return ink;
}

TEST(IconText, IsOnePrivateCodePointPerIconWithItsOwnName) {
  std::set<std::string> names;
  for (int i = 0; i < static_cast<int>(Icon::Count); ++i) {
    const Icon icon = static_cast<Icon>(i);
    const std::u32string cps = DecodeUtf8(IconText(icon));
    ASSERT_EQ(cps.size(), 1u) << IconName(icon);
    EXPECT_TRUE(IsIconCodePoint(cps[0]));
    EXPECT_EQ(IconOf(cps[0]), icon);
    EXPECT_TRUE(names.insert(IconName(icon)).second) << IconName(icon);
  }
  EXPECT_FALSE(IsIconCodePoint(IconCodePoint(Icon::Count)));
  EXPECT_FALSE(IsIconCodePoint('A'));
}

TEST(IconShapes, EveryShapeStaysInsideItsSquareAndCoversAFairPartOfIt) {
  constexpr int kSide = 64;
  std::set<std::vector<uint8_t>> seen;
  for (int i = 0; i < static_cast<int>(Icon::Count); ++i) {
    const Icon icon = static_cast<Icon>(i);
    std::vector<uint8_t> px(kSide * kSide);
    DrawIconShape(icon, px.data(), kSide, kSide);
    int drawn = 0, onEdge = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const bool on = px[static_cast<size_t>(y * kSide + x)] > 127;
        drawn += on;
        if (on && (x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1)) ++onEdge;
      }
    const double share = static_cast<double>(drawn) / (kSide * kSide);
    EXPECT_GT(share, 0.08) << IconName(icon);
    EXPECT_LT(share, 0.85) << IconName(icon);
    EXPECT_EQ(onEdge, 0) << IconName(icon) << " touches the edge of its square";
    EXPECT_TRUE(seen.insert(px).second) << IconName(icon) << " looks like another icon";
  }
}

TEST(IconAtlas, WithoutAnyFontEveryIconIsDrawnAsItsShape) {
  GlyphAtlas atlas;  // neither the letters' font nor the icon font
  atlas.UseIconShapes();
  atlas.Require(AllIcons());
  EXPECT_TRUE(atlas.Rebuild());
  EXPECT_EQ(atlas.iconCount(), static_cast<size_t>(Icon::Count));
  std::set<std::vector<bool>> seen;
  for (int i = 0; i < static_cast<int>(Icon::Count); ++i) {
    const Icon icon = static_cast<Icon>(i);
    EXPECT_FALSE(atlas.IconFromFont(IconCodePoint(icon)));
    TextLayout l = atlas.Layout(IconText(icon), 60);
    ASSERT_EQ(l.quads.size(), 1u) << IconName(icon) << ": a box (four quads) or nothing instead of the icon";
    const TextQuad& q = l.quads[0];
    EXPECT_NEAR(q.max.x - q.min.x, 60, 0.5f) << IconName(icon);
    EXPECT_NEAR(q.max.y - q.min.y, 60, 0.5f) << IconName(icon);
    const Ink ink = InkOf(atlas, q);
    EXPECT_GT(ink.share, 0.08) << IconName(icon);
    EXPECT_TRUE(seen.insert(ink.mask).second) << IconName(icon) << " looks like another icon";
  }
}

TEST(IconAtlas, AnUnreadableIconFontIsRefusedWithAReasonAndIconsStillShow) {
  const std::string junk = ::testing::TempDir() + "icons_not_a_font.ttf";
  { std::ofstream(junk) << "certainly not a font"; }
  struct Case {
    std::string path;
    std::string says;
  } cases[] = {
      {"/nonexistent/icons.ttf", "cannot open"},
      {junk, "not a readable TrueType font"},
      // A real font with letters but no icons.
      {GlyphAtlas::FindDefaultFont(), "holds none of the icons"},
  };
  for (const Case& c : cases) {
    if (c.path.empty()) continue;  // no CJK font installed
    GlyphAtlas atlas;
    std::string error;
    EXPECT_FALSE(atlas.LoadIconFont(c.path, error)) << c.path;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_FALSE(atlas.hasIconFont());
    atlas.Require(IconText(Icon::Lock));
    atlas.Rebuild();
    TextLayout l = atlas.Layout(IconText(Icon::Lock), 40);
    ASSERT_EQ(l.quads.size(), 1u) << c.path;
    EXPECT_GT(InkOf(atlas, l.quads[0]).share, 0.08) << c.path;
  }
  std::remove(junk.c_str());
}

class IconFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = GlyphAtlas::FindIconFont();
    if (path.empty()) GTEST_SKIP() << "the icon font is not installed";
    std::string error;
    ASSERT_TRUE(atlas.LoadIconFont(path, error)) << error;
  }
  GlyphAtlas atlas;
};

TEST_F(IconFontTest, TheFontGivesTheIconsItHasAndShapesFillInTheRest) {
  atlas.Require(AllIcons());
  atlas.Rebuild();
  EXPECT_EQ(atlas.iconCount(), static_cast<size_t>(Icon::Count));
  for (int i = 0; i < static_cast<int>(Icon::Count); ++i) {
    const Icon icon = static_cast<Icon>(i);
    EXPECT_EQ(atlas.IconFromFont(IconCodePoint(icon)), IconFontCodePoint(icon) != 0) << IconName(icon);
    TextLayout l = atlas.Layout(IconText(icon), 50);
    ASSERT_EQ(l.quads.size(), 1u) << IconName(icon);
    const TextQuad& q = l.quads[0];
    // Inside its line's em (give or take the pixel a glyph's bitmap adds), centred on it.
    EXPECT_LE(q.max.y - q.min.y, 52.f) << IconName(icon);
    EXPECT_NEAR((q.min.y + q.max.y) * 0.5f, -25, 1.f) << IconName(icon);
    EXPECT_NEAR((q.min.x + q.max.x) * 0.5f, l.width() * 0.5f, 1.f) << IconName(icon);
    EXPECT_GT(InkOf(atlas, q).share, 0.05) << IconName(icon);
  }
}

TEST_F(IconFontTest, AnIconAmongWordsSitsOnTheLineLikeALetter) {
  const std::string font = GlyphAtlas::FindDefaultFont();
  if (font.empty()) GTEST_SKIP() << "the CJK font is not installed";
  std::string error;
  ASSERT_TRUE(atlas.LoadFont(font, error)) << error;
  const std::string text = "A" + IconText(Icon::Coin) + "B" + IconText(Icon::Settings) + "C";
  atlas.Require(text);
  atlas.Rebuild();
  TextLayout l = atlas.Layout(text, 40);
  ASSERT_EQ(l.quads.size(), 5u);
  for (size_t i = 1; i < l.quads.size(); ++i)
    EXPECT_GE(l.quads[i].min.x, l.quads[i - 1].max.x - 2) << "quad " << i << " overlaps the one before";
  for (size_t i : {1u, 3u}) {
    EXPECT_NEAR((l.quads[i].min.y + l.quads[i].max.y) * 0.5f, -20, 1.5f);
    EXPECT_GT(l.quads[i].max.y, l.quads[0].min.y);  // level with the letters, not under them
  }
}

}  // namespace
}  // namespace junk::render
