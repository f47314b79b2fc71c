// Glyph packing, sprite pictures and text layout.
#include "engine/render/glyph_atlas.h"

#include <stb/stb_easy_font.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/render/icon_shapes.h"

namespace junk::render {

// Turns requested text into packed pictures and then into textured quads. Require decodes UTF-8
// into the set wanted_ and marks the atlas dirty; Rebuild settles where icons come from and runs
// Pack at growing sizes until all of it fits. Pack rewrites the pixels and the tables glyphs_ and
// icons_, which Layout only reads, so Require and Rebuild have to come before Layout. Texture
// coordinates are fractions of the current atlas size and lose their meaning when it grows.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the number of continuation bytes: 110xxxxx one, 1110xxxx
    // two, 11110xxx three. A stray continuation byte or any other pattern gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
      if (extra != 0) {
        out.push_back(0xFFFD);
        ++i;
        continue;
      }
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. E4 BD A0 starts as 4, becomes 0x13D after BD and 0x4F60 after A0.
    char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<size_t>(k) >= s.size()) {
        ok = false;
        break;
      }
      unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Only the lead byte is skipped, so the byte that broke the sequence is read again as a
      // possible start: C3 41 gives U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// The widest line counts; a layout without lines has width 0.
float TextLayout::width() const {
  float w = 0;
  for (float l : lineWidths) w = std::max(w, l);
  return w;
}

GlyphAtlas::GlyphAtlas() {
  // Four bytes per pixel, all transparent. The sprite band is drawn at once, so SpriteUV and
  // WhiteUV point at real pictures even before the first Rebuild.
  pixels_.assign(static_cast<size_t>(width_ * height_ * 4), 0);
  DrawSprites();
  // The characters every screen uses, so the first frames do not repack over and over.
  Require(" 0123456789.,:;!?+-%/()abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

// Defaulted here and not in the header, because the unique_ptr members need the full
// stbtt_fontinfo type to delete it.
GlyphAtlas::~GlyphAtlas() = default;

std::string GlyphAtlas::FindDefaultFont() {
  const char* known = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  if (std::ifstream(known).good()) return known;
  // fc-list prints one "path:" line per match. The text before the first colon of the first such
  // line is taken; error output is discarded, so a missing tool simply ends in an empty result.
  FILE* p = popen("fc-list :lang=zh file 2>/dev/null", "r");
  if (!p) return {};
  char line[1024];
  std::string found;
  while (found.empty() && fgets(line, sizeof line, p)) {
    std::string s(line);
    auto colon = s.find(':');
    if (colon != std::string::npos) found = s.substr(0, colon);
  }
  pclose(p);
  return found;
}

bool GlyphAtlas::LoadFont(const std::string& path, std::string& error) {
  // The old font info points into fontData_, so it has to go before that buffer is replaced. It
  // also means that a failed load leaves no font, and Layout then takes the fallback path.
  fontInfo_.reset();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open font file '" + path + "'";
    return false;
  }
  fontData_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const unsigned char* data = fontData_.data();
  // stb_truetype is not told the buffer's length, so data shorter than the 12-byte header is
  // turned away before it reads anything. Index 0 selects the first face of a collection.
  int offset = fontData_.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
  auto info = std::make_unique<stbtt_fontinfo>();
  if (offset < 0 || !stbtt_InitFont(info.get(), data, offset)) {
    error = "'" + path + "' is not a readable TrueType font";
    fontData_.clear();
    return false;
  }
  int a, d, g;
  stbtt_GetFontVMetrics(info.get(), &a, &d, &g);
  // The scale makes ascent minus descent equal kPackPixels. With an ascent of 1536 and a descent
  // of -512 font units it is 48 / 2048, giving ascent_ 36 and descent_ -12; the descent is
  // normally negative.
  float scale = stbtt_ScaleForPixelHeight(info.get(), kPackPixels);
  ascent_ = static_cast<float>(a) * scale;
  descent_ = static_cast<float>(d) * scale;
  lineGap_ = static_cast<float>(g) * scale;
  fontInfo_ = std::move(info);
  // The old rectangles belong to the previous font. wanted_ is kept, so the next Rebuild packs the
  // same characters from the new one; until then Layout shows them as boxes.
  glyphs_.clear();
  dirty_ = true;
  return true;
}

std::string GlyphAtlas::FindIconFont() {
  const char* known = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
  if (std::ifstream(known).good()) return known;
  FILE* p = popen("fc-list FontAwesome file 2>/dev/null", "r");
  if (!p) return {};
  char line[1024];
  std::string found;
  while (found.empty() && fgets(line, sizeof line, p)) {
    std::string s(line);
    auto colon = s.find(':');
    if (colon != std::string::npos) found = s.substr(0, colon);
  }
  pclose(p);
  return found;
}

bool GlyphAtlas::LoadIconFont(const std::string& path, std::string& error) {
  iconFontInfo_.reset();
  // Set before the file is even opened: a failed explicit load also counts as a decision, and
  // Rebuild will not search for a font by itself afterwards. The icons are cleared and marked
  // dirty for the same reason, since they must be redrawn as shapes.
  iconSourceKnown_ = true;
  icons_.clear();
  dirty_ = true;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open icon font file '" + path + "'";
    return false;
  }
  iconFontData_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const unsigned char* data = iconFontData_.data();
  int offset = iconFontData_.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
  auto info = std::make_unique<stbtt_fontinfo>();
  if (offset < 0 || !stbtt_InitFont(info.get(), data, offset)) {
    error = "'" + path + "' is not a readable TrueType font";
    iconFontData_.clear();
    return false;
  }
  // A font without the gear is some other font: its letters are no icons.
  if (stbtt_FindGlyphIndex(info.get(), static_cast<int>(IconFontCodePoint(Icon::Settings))) == 0) {
    error = "'" + path + "' holds none of the icons";
    iconFontData_.clear();
    return false;
  }
  int a, d, g;
  stbtt_GetFontVMetrics(info.get(), &a, &d, &g);
  iconAscent_ = static_cast<float>(a) * stbtt_ScaleForPixelHeight(info.get(), static_cast<float>(kIconPackPixels));
  iconFontInfo_ = std::move(info);
  return true;
}

// The info is released before the data it points into. Icons packed earlier are forgotten and come
// back as shapes at the next Rebuild.
void GlyphAtlas::UseIconShapes() {
  iconFontInfo_.reset();
  iconFontData_.clear();
  iconSourceKnown_ = true;
  icons_.clear();
  dirty_ = true;
}

bool GlyphAtlas::IconFromFont(char32_t cp) const {
  auto it = icons_.find(cp);
  return it != icons_.end() && it->second.fromFont;
}

void GlyphAtlas::FindIconSource() {
  // Runs its search once: both LoadIconFont and UseIconShapes set iconSourceKnown_, so the warning
  // is not repeated at later rebuilds.
  if (iconSourceKnown_) return;
  const std::string path = FindIconFont();
  std::string error = "no icon font found (install fonts-font-awesome)";
  if (!path.empty() && LoadIconFont(path, error)) return;
  UseIconShapes();
  Log::Warn(error, "; icons are drawn as shapes");
}

void GlyphAtlas::Require(std::string_view utf8) {
  for (char32_t cp : DecodeUtf8(utf8)) {
    // Control characters and the replacement character are never packed. Layout finds no glyph for
    // them and draws a box, except for the newline, which it handles itself.
    if (cp < 32 || cp == 0xFFFD) continue;
    // Only a code point that is new to the set marks the atlas dirty, so asking for the same label
    // every frame costs no repacking.
    if (wanted_.insert(cp).second) dirty_ = true;
  }
}

bool GlyphAtlas::Rebuild() {
  if (!dirty_) return false;
  dirty_ = false;
  // The set is ordered, so the first wanted code point at or above kFirstIconCodePoint is enough
  // to tell whether an icon is wanted, without a scan.
  const bool wantsIcons = wanted_.lower_bound(kFirstIconCodePoint) != wanted_.end() &&
                          IsIconCodePoint(*wanted_.lower_bound(kFirstIconCodePoint));
  if (wantsIcons) FindIconSource();
  // Without a font or icons there is nothing to pack. The pixels keep their sprite band, which is
  // all the fallback text needs.
  if (!fontInfo_ && !wantsIcons) return false;
  // Grow until everything fits; give up (keeping what was packed) at 4096 x 4096.
  while (!Pack()) {
    if (width_ >= 4096 && height_ >= 4096) {
      Log::Warn("font atlas full: some characters will show as boxes");
      return true;
    }
    // The sides double in turn: 512 x 512, 512 x 1024, 1024 x 1024 and so on. The size is kept for
    // later rebuilds and never shrinks.
    if (height_ <= width_) height_ *= 2;
    else width_ *= 2;
  }
  return true;
}

bool GlyphAtlas::Pack() {
  // Each attempt starts from an empty picture, because a changed width moves every row and the
  // sprites have to be drawn again for it.
  pixels_.assign(static_cast<size_t>(width_ * height_ * 4), 0);
  DrawSprites();
  // What goes in: the font's letters, the icons the icon font has, the icons drawn as shapes.
  std::vector<int> cps, iconCps, fontIconCps;
  std::vector<Icon> shapes;
  for (char32_t cp : wanted_) {
    if (IsIconCodePoint(cp)) {
      const char32_t inFont = IconFontCodePoint(IconOf(cp));
      if (iconFontInfo_ && inFont != 0 && stbtt_FindGlyphIndex(iconFontInfo_.get(), static_cast<int>(inFont)) != 0) {
        // The two lists run in parallel: the same index holds the interface's code point, under
        // which the icon is stored, and the font's own, under which it is looked up.
        iconCps.push_back(static_cast<int>(cp));
        fontIconCps.push_back(static_cast<int>(inFont));
      } else {
        shapes.push_back(IconOf(cp));
      }
      continue;
    }
    // Characters the font lacks are left out here, so that Layout finds no entry and draws its own
    // box in place of the font's picture for missing glyphs.
    if (fontInfo_ && stbtt_FindGlyphIndex(fontInfo_.get(), static_cast<int>(cp)) != 0)
      cps.push_back(static_cast<int>(cp));
  }
  glyphs_.clear();
  icons_.clear();
  if (cps.empty() && iconCps.empty() && shapes.empty()) return true;

  const int band = kSpriteCell;
  // stb_truetype writes one coverage byte per pixel, so packing happens in a separate image
  // without the sprite band. Rows in it are therefore kSpriteCell lower than in the final atlas.
  std::vector<uint8_t> alpha(static_cast<size_t>(width_ * (height_ - band)), 0);
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, alpha.data(), width_, height_ - band, width_, 1, nullptr)) return false;
  std::vector<stbtt_packedchar> packed(cps.size()), packedIcons(iconCps.size());
  bool ok = true;
  if (!cps.empty()) {
    stbtt_pack_range range{};
    range.font_size = kPackPixels;
    range.array_of_unicode_codepoints = cps.data();
    range.num_chars = static_cast<int>(cps.size());
    range.chardata_for_range = packed.data();
    ok = stbtt_PackFontRanges(&pc, fontData_.data(), 0, &range, 1) != 0;
  }
  if (ok && !iconCps.empty()) {
    stbtt_pack_range range{};
    range.font_size = static_cast<float>(kIconPackPixels);
    range.array_of_unicode_codepoints = fontIconCps.data();
    range.num_chars = static_cast<int>(fontIconCps.size());
    range.chardata_for_range = packedIcons.data();
    ok = stbtt_PackFontRanges(&pc, iconFontData_.data(), 0, &range, 1) != 0;
  }
  // The shapes take cells of their own in the same packing, a pixel of space around each.
  const int side = kIconPackPixels;
  std::vector<stbrp_rect> cells(shapes.size());
  if (ok && !shapes.empty()) {
    for (size_t i = 0; i < shapes.size(); ++i) {
      cells[i].id = static_cast<int>(i);
      cells[i].w = cells[i].h = side + 2;
    }
    // The cells go through the packer already holding the letters, so nothing overlaps. The
    // rectangles come back in their given order, which keeps cells[i] the place of shapes[i].
    stbtt_PackFontRangesPackRects(&pc, cells.data(), static_cast<int>(cells.size()));
    for (const stbrp_rect& r : cells) ok = ok && r.was_packed;
    if (ok)
      for (size_t i = 0; i < shapes.size(); ++i)
        DrawIconShape(shapes[i], &alpha[static_cast<size_t>((cells[i].y + 1) * width_ + cells[i].x + 1)], width_, side);
  }
  // Ends the packing before ok is looked at, so the packer's memory is freed on a failed attempt
  // too.
  stbtt_PackEnd(&pc);
  if (!ok) return false;

  for (int y = 0; y < height_ - band; ++y)
    for (int x = 0; x < width_; ++x) {
      uint8_t a = alpha[static_cast<size_t>(y * width_ + x)];
      uint8_t* p = &pixels_[static_cast<size_t>(((y + band) * width_ + x) * 4)];
      // The colour is white everywhere and only alpha carries the coverage, as in the sprite
      // cells.
      p[0] = p[1] = p[2] = 255;
      p[3] = a;
    }
  const float W = static_cast<float>(width_), H = static_cast<float>(height_);
  for (size_t i = 0; i < cps.size(); ++i) {
    const stbtt_packedchar& pc2 = packed[i];
    Glyph g;
    g.x0 = pc2.xoff;
    g.y0 = pc2.yoff;
    g.x1 = pc2.xoff2;
    g.y1 = pc2.yoff2;
    g.u0 = pc2.x0 / W;
    g.u1 = pc2.x1 / W;
    // The band is added back before dividing: row 10 of the packed image in an atlas 512 high
    // becomes (10 + 64) / 512, about 0.145.
    g.v0 = (pc2.y0 + band) / H;
    g.v1 = (pc2.y1 + band) / H;
    g.advance = pc2.xadvance;
    glyphs_[static_cast<char32_t>(cps[i])] = g;
  }
  // An icon of the font is centred in its advance and on the box's middle, as a shape is.
  const float P = static_cast<float>(kIconPackPixels);
  for (size_t i = 0; i < iconCps.size(); ++i) {
    const stbtt_packedchar& q = packedIcons[i];
    IconGlyph g;
    // An icon wider than its advance widens its box, so it cannot run into its neighbour. With an
    // advance of 80 and a picture of 60 x 40 pixels, advance is 1, x runs from 0.125 to 0.875 and
    // y from 0.25 to 0.75.
    g.advance = std::max(q.xadvance, q.xoff2 - q.xoff) / P;
    const float w = (q.xoff2 - q.xoff) / P, h = (q.yoff2 - q.yoff) / P;
    g.x0 = (g.advance - w) * 0.5f;
    g.x1 = g.x0 + w;
    g.y0 = 0.5f - h * 0.5f;
    g.y1 = g.y0 + h;
    g.u0 = q.x0 / W;
    g.u1 = q.x1 / W;
    g.v0 = (q.y0 + band) / H;
    g.v1 = (q.y1 + band) / H;
    g.fromFont = true;
    icons_[static_cast<char32_t>(iconCps[i])] = g;
  }
  for (size_t i = 0; i < shapes.size(); ++i) {
    const stbrp_rect& r = cells[i];
    IconGlyph g{0, 0, 1, 1, 0, 0, 0, 0, 1, false};
    // The coordinates skip the one-pixel border of the cell and cover exactly the side x side
    // pixels that DrawIconShape wrote.
    g.u0 = static_cast<float>(r.x + 1) / W;
    g.u1 = static_cast<float>(r.x + 1 + side) / W;
    g.v0 = static_cast<float>(r.y + 1 + band) / H;
    g.v1 = static_cast<float>(r.y + 1 + side + band) / H;
    icons_[IconCodePoint(shapes[i])] = g;
  }
  return true;
}

// The icon's y runs down from the line's top while the layout's y runs up, so the lower corner
// takes y1 and v1. With lineTop 0, size 20 and y from 0.25 to 0.75, the quad spans -15 to -5.
void GlyphAtlas::AddIcon(TextLayout& out, const IconGlyph& g, float pen, float lineTop, float size, int line) const {
  out.quads.push_back({{pen + g.x0 * size, lineTop - g.y1 * size},
                       {pen + g.x1 * size, lineTop - g.y0 * size},
                       {g.u0, g.v1},
                       {g.u1, g.v0},
                       line});
}

// Draws five cells side by side in the top rows, so the atlas must be at least 5 * 64 = 320 pixels
// wide. The cell numbers have to match those in SpriteUV.
void GlyphAtlas::DrawSprites() {
  const int n = kSpriteCell;
  auto put = [&](int cell, int x, int y, float a) {
    uint8_t* p = &pixels_[static_cast<size_t>((y * width_ + cell * n + x) * 4)];
    p[0] = p[1] = p[2] = 255;
    p[3] = static_cast<uint8_t>(std::clamp(a, 0.f, 1.f) * 255.f + 0.5f);
  };
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Centre-relative coordinates in [-1, 1]; shapes get a one-pixel soft edge.
      float fx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, fy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      float r = std::sqrt(fx * fx + fy * fy);
      // One pixel in these coordinates, 2 / 64. Dividing a distance to the edge by it gives a ramp
      // one pixel wide: half a pixel inside the circle, alpha is 0.5 and is stored as 128.
      float px = 2.f / n;
      put(0, x, y, 1);
      put(1, x, y, (1 - r) / px);
      put(2, x, y, std::min((1 - r) / px, (r - 0.72f) / px));
      float glow = Clamp01(1 - r);
      put(3, x, y, glow * glow);
      // Arrow pointing to -v (up on screen): a triangle head over a shaft.
      fy = -fy;
      float head = std::min({(fy - 0.05f) / px, (0.95f - fy - std::fabs(fx) * 1.1f) / px});
      // The shaft reaches up to 0.1 and the head starts at 0.05, so the two overlap and leave no
      // seam where they meet.
      float shaft = std::min({(fy + 0.9f) / px, (0.1f - fy) / px, (0.32f - std::fabs(fx)) / px});
      put(4, x, y, std::max(head, shaft));
    }
}

Vec4 GlyphAtlas::SpriteUV(SpriteShape shape) const {
  int cell = 0;
  switch (shape) {
    case SpriteShape::Square: cell = 0; break;
    case SpriteShape::Circle: cell = 1; break;
    case SpriteShape::Ring: cell = 2; break;
    case SpriteShape::SoftGlow: cell = 3; break;
    case SpriteShape::Arrow: cell = 4; break;
    case SpriteShape::Count: break;
  }
  const float W = static_cast<float>(width_), H = static_cast<float>(height_);
  // Half a texel is taken off each side so that linear filtering does not mix in the next cell. In
  // a 512-wide atlas the circle's u runs from 64.5 / 512 to 127.5 / 512.
  return {(cell * kSpriteCell + 0.5f) / W, 0.5f / H, ((cell + 1) * kSpriteCell - 0.5f) / W, (kSpriteCell - 0.5f) / H};
}

Vec2 GlyphAtlas::WhiteUV() const {
  // The middle of the square's cell, far from any edge. It depends on the atlas size, so it has to
  // be asked for again after a Rebuild that grew the atlas.
  return {kSpriteCell * 0.5f / static_cast<float>(width_), kSpriteCell * 0.5f / static_cast<float>(height_)};
}

void GlyphAtlas::AddBox(TextLayout& out, float x, float baseline, float scale, int line) const {
  // A hollow box the size of a capital letter: the reader sees that something is missing.
  Vec2 uv = WhiteUV();
  // At scale 1 the cell is 24 wide and 33.6 high with bars of about 2.7; the bars never get
  // thinner than one pixel, so small text still shows them.
  float w = 0.5f * kPackPixels * scale, h = 0.7f * kPackPixels * scale, t = std::max(1.f, h * 0.08f);
  float x0 = x + w * 0.1f, x1 = x + w * 0.9f, y0 = baseline, y1 = baseline + h;
  auto add = [&](float a, float b, float c, float d) { out.quads.push_back({{a, b}, {c, d}, uv, uv, line}); };
  add(x0, y0, x1, y0 + t);
  add(x0, y1 - t, x1, y1);
  add(x0, y0, x0 + t, y1);
  add(x1 - t, y0, x1, y1);
}

TextLayout GlyphAtlas::Layout(std::string_view utf8, float pixelHeight) const {
  TextLayout out;
  std::u32string cps = DecodeUtf8(utf8);
  if (!fontInfo_) {
    LayoutFallback(cps, pixelHeight, out);
    return out;
  }
  float fullHeight = ascent_ - descent_;
  // With a font loaded, fullHeight is normally kPackPixels, so 24 pixels of text height give a
  // scale of 0.5. The other branch avoids a division by zero for a font without height.
  float scale = pixelHeight / (fullHeight > 0 ? fullHeight : kPackPixels);
  out.lineHeight = (fullHeight + lineGap_) * scale;
  float pen = 0;
  int line = 0;
  // Places the first line's top at y = 0: the baseline lies one scaled ascent below it.
  float baseline = -ascent_ * scale;
  for (char32_t cp : cps) {
    if (cp == '\n') {
      out.lineWidths.push_back(pen);
      pen = 0;
      ++line;
      baseline -= out.lineHeight;
      continue;
    }
    if (IsIconCodePoint(cp)) {
      // The icon's box is the line's em: from the ascent down to the descent.
      if (auto icon = icons_.find(cp); icon != icons_.end()) {
        AddIcon(out, icon->second, pen, baseline + ascent_ * scale, pixelHeight, line);
        pen += icon->second.advance * pixelHeight;
        continue;
      }
    }
    auto it = glyphs_.find(cp);
    if (it == glyphs_.end()) {
      // A space without a glyph only moves the pen, a quarter of the font size; a box there would
      // look like a missing character.
      if (cp == ' ') {
        pen += kPackPixels * 0.25f * scale;
        continue;
      }
      AddBox(out, pen, baseline, scale, line);
      pen += kPackPixels * 0.55f * scale;
      continue;
    }
    const Glyph& g = it->second;
    // A glyph without width, as a space usually is, adds no quad but still advances the pen.
    if (g.x1 > g.x0)
      out.quads.push_back({{pen + g.x0 * scale, baseline - g.y1 * scale},
                           {pen + g.x1 * scale, baseline - g.y0 * scale},
                           {g.u0, g.v1},
                           {g.u1, g.v0},
                           line});
    pen += g.advance * scale;
  }
  // The last line is closed here, so there is one width more than there are newlines; empty text
  // is one line of width 0.
  out.lineWidths.push_back(pen);
  return out;
}

void GlyphAtlas::LayoutFallback(std::u32string_view cps, float pixelHeight, TextLayout& out) const {
  // stb_easy_font draws ASCII with quads on a grid about 12 units per line.
  float scale = pixelHeight / 12.f;
  out.lineHeight = pixelHeight;
  Vec2 uv = WhiteUV();
  float pen = 0;
  int line = 0;
  float top = 0;
  // One character at a time goes through this buffer, so it needs room for few quads. It is shared
  // by all calls, so only one thread may lay out fallback text at a time.
  static char buf[4096];
  for (char32_t cp : cps) {
    if (cp == '\n') {
      out.lineWidths.push_back(pen);
      pen = 0;
      ++line;
      top -= out.lineHeight;
      continue;
    }
    if (auto icon = IsIconCodePoint(cp) ? icons_.find(cp) : icons_.end(); icon != icons_.end()) {
      AddIcon(out, icon->second, pen, top, pixelHeight, line);
      pen += icon->second.advance * pixelHeight;
      continue;
    }
    if (cp >= 32 && cp < 127) {
      char s[2] = {static_cast<char>(cp), 0};
      int quads = stb_easy_font_print(0, 0, s, nullptr, buf, sizeof buf);
      const float* v = reinterpret_cast<const float*>(buf);
      for (int q = 0; q < quads; ++q) {
        // Each vertex: x, y, z and 4 colour bytes (16 bytes); y grows downward.
        const float* a = v + q * 16;
        // A quad is four vertices of 16 bytes, 16 floats in all; eight floats on is the third
        // vertex, the corner opposite the first. At scale 2, corners with y 2 and 9 become -6 and
        // -20 below the line's top.
        const float* c = a + 8;
        out.quads.push_back({{pen + a[0] * scale, top - (c[1] + 1) * scale},
                             {pen + c[0] * scale, top - (a[1] + 1) * scale},
                             uv,
                             uv,
                             line});
      }
      pen += static_cast<float>(stb_easy_font_width(s)) * scale + scale;
      continue;
    }
    // The box stands from 0.85 to 0.15 of the line height below the top; at 20 pixels that is -17
    // to -3, and the pen moves 11.
    AddBox(out, pen, top - pixelHeight * 0.85f, pixelHeight / kPackPixels, line);
    pen += pixelHeight * 0.55f;
  }
  out.lineWidths.push_back(pen);
}

}  // namespace junk::render
