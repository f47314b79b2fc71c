// The texture atlas behind every textured thing the renderer draws: a band of procedural
// sprite pictures (white, circle, ring, soft glow, arrow) on top, and below it the glyphs
// of the interface font, packed with stb_truetype. Only the code points the game has asked
// for are packed; new text grows the set (and the atlas) on the next Rebuild.
//
// A missing or unreadable font is reported once and text falls back to a built-in
// ASCII glyph set (stb_easy_font) with boxes for everything else, so a label never crashes
// the game and never vanishes silently.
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

  GlyphAtlas();
  ~GlyphAtlas();

  /// Loads a TrueType file or collection (its first face). False with `error` set; the
  /// atlas then uses the built-in fallback glyphs.
  bool LoadFont(const std::string& path, std::string& error);
  /// The CJK interface font: the usual Debian path, else what fontconfig reports; empty if none.
  static std::string FindDefaultFont();
  bool hasFont() const { return fontInfo_ != nullptr; }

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
  void DrawSprites();
  bool Pack();
  void AddBox(TextLayout& out, float x, float baseline, float scale, int line) const;
  void LayoutFallback(std::u32string_view cps, float pixelHeight, TextLayout& out) const;

  std::vector<uint8_t> fontData_;
  std::unique_ptr<stbtt_fontinfo> fontInfo_;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // at kPackPixels
  std::set<char32_t> wanted_;
  bool dirty_ = true;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::vector<uint8_t> pixels_;
  int width_ = 512, height_ = 512;
};

}  // namespace junk::render
