// The texture atlas behind every textured thing the renderer draws: a band of procedural
// sprite pictures (white, circle, ring, soft glow, arrow) on top, and below it the glyphs
// of the interface font, packed with stb_truetype. Only the code points the game has asked
// for are packed; new text grows the set (and the atlas) on the next Rebuild.
//
// A missing or unreadable font is reported once and text falls back to a built-in
// ASCII glyph set (stb_easy_font) with boxes for everything else, so a label never crashes
// the game and never vanishes silently.
//
// The interface's icons (engine/ui/widgets.h: one private code point each) are packed beside
// the glyphs: from the icon font where it has the picture, else as a shape drawn in code
// (icon_shapes.h), which is also what every icon becomes when the icon font is missing. An
// icon's box is the font size square, centred on the line like a capital letter.
#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/sprite_renderer.h"

struct stbtt_fontinfo;

namespace junk::render {

/// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view s);

/// One quad of laid-out text, in pixels at the requested size. y grows upward; the first
/// line's top is y = 0, so glyphs sit at negative y.
struct TextQuad {
  Vec2 min, max;
  Vec2 uvMin, uvMax;
  int line = 0;
};

struct TextLayout {
  std::vector<TextQuad> quads;
  std::vector<float> lineWidths;
  float lineHeight = 0;
  float width() const;
  float height() const { return lineHeight * static_cast<float>(lineWidths.size()); }
};

class GlyphAtlas {
 public:
  static constexpr int kSpriteCell = 64;
  static constexpr float kPackPixels = 48;
  /// Icons are packed larger than letters: they are often shown big.
  static constexpr int kIconPackPixels = 80;

  GlyphAtlas();
  ~GlyphAtlas();

  /// Loads a TrueType file or collection (its first face). False with `error` set; the
  /// atlas then uses the built-in fallback glyphs.
  bool LoadFont(const std::string& path, std::string& error);
  /// The CJK interface font: the usual Debian path, else what fontconfig reports; empty if none.
  static std::string FindDefaultFont();
  bool hasFont() const { return fontInfo_ != nullptr; }

  /// The icon font: the usual Debian path, else what fontconfig reports; empty if none.
  static std::string FindIconFont();
  /// Loads the icon font. False with `error` set when the file cannot be read or holds no
  /// icons; icons are then drawn as shapes. Without a call, the first Rebuild that packs an
  /// icon looks for the font itself (FindIconFont) and says once when there is none.
  bool LoadIconFont(const std::string& path, std::string& error);
  /// Draws every icon as a shape and stops looking for the icon font.
  void UseIconShapes();
  bool hasIconFont() const { return iconFontInfo_ != nullptr; }
  /// Packed icons (after a Rebuild) and whether one came from the icon font.
  size_t iconCount() const { return icons_.size(); }
  bool IconFromFont(char32_t cp) const;

  /// Asks for the code points of `utf8` to be packed at the next Rebuild.
  void Require(std::string_view utf8);
  /// Packs pending code points (growing the atlas when full). True when the pixels changed.
  bool Rebuild();

  /// RGBA pixels, width() x height(), row 0 first.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  size_t glyphCount() const { return glyphs_.size(); }

  /// Texture coordinates of a sprite picture: (u0, v0, u1, v1).
  Vec4 SpriteUV(SpriteShape shape) const;
  /// A texture coordinate that samples pure white (for solid shapes).
  Vec2 WhiteUV() const;

  /// Lays out text at `pixelHeight` pixels per line. Code points not packed yet (call
  /// Require and Rebuild first) or missing from the font come out as boxes.
  TextLayout Layout(std::string_view utf8, float pixelHeight) const;

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // offsets from the pen at kPackPixels, y down
    float u0, v0, u1, v1;
    float advance;
  };
  struct IconGlyph {
    float x0, y0, x1, y1;  // in the icon's box: 0..1, y down from its top
    float u0, v0, u1, v1;
    float advance;         // in boxes
    bool fromFont;
  };
  void DrawSprites();
  bool Pack();
  void FindIconSource();
  void AddIcon(TextLayout& out, const IconGlyph& g, float pen, float lineTop, float size, int line) const;
  void AddBox(TextLayout& out, float x, float baseline, float scale, int line) const;
  void LayoutFallback(std::u32string_view cps, float pixelHeight, TextLayout& out) const;

  std::vector<uint8_t> fontData_;
  std::unique_ptr<stbtt_fontinfo> fontInfo_;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // at kPackPixels
  std::set<char32_t> wanted_;
  bool dirty_ = true;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::vector<uint8_t> iconFontData_;
  std::unique_ptr<stbtt_fontinfo> iconFontInfo_;
  float iconAscent_ = 0;  // at kIconPackPixels
  bool iconSourceKnown_ = false;  // the icon font was loaded, or given up for shapes
  std::unordered_map<char32_t, IconGlyph> icons_;
  std::vector<uint8_t> pixels_;
  int width_ = 512, height_ = 512;
};

}  // namespace junk::render
