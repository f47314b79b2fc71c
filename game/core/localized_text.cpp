/*
 * Turns string ids into shown text and keeps it right across language switches. Localize finds or
 * adds the component and calls Set, which ends in Refresh, the same path the language event takes.
 * Refresh writes the text to the label beside it and sizes an interface Text from its authored
 * size, so repeated switches do not compound the shrinking.
 */
#include "game/core/localized_text.h"

#include <algorithm>

#include "engine/gfx/text_mesh.h"
#include "engine/ui/canvas.h"
#include "game/core/strings.h"

namespace junk {

std::string TrFormat(const std::string& id, const std::string& arg) {
  std::string s = Tr(id);
  // Only the first "{}" is replaced; a text without one comes back as it is and `arg` goes unused.
  if (size_t at = s.find("{}"); at != std::string::npos) s.replace(at, 2, arg);
  return s;
}

float EstimatedTextWidth(const std::string& text, int* lines) {
  float widest = 0, pen = 0;
  int count = 1;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      widest = std::max(widest, pen);
      pen = 0;
      ++count;
      ++i;
      continue;
    }
    // The byte length of one UTF-8 character; a broken byte counts as one.
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A little wider than the interface font's bold Latin, so an estimate that fits, fits.
    if (len == 1) pen += c == ' ' ? 0.28f : (c >= 'A' && c <= 'Z') ? 0.66f : 0.5f;
    else if (len == 2) pen += 0.6f;  // accented Latin, symbols
    else pen += 1.0f;                // CJK and the symbol glyphs
    // A character cut off at the end of the text can carry `i` past the size; the loop's `<` test
    // still stops there.
    i += len;
  }
  if (lines) *lines = count;
  // The last line has no newline to record it, so it is compared here. "Ab c" gives 0.66 + 0.5 +
  // 0.28 + 0.5 = 1.94.
  return std::max(widest, pen);
}

void LocalizedText::Set(const std::string& newId, const std::string& newArg) {
  id = newId;
  arg = newArg;
  Listen();
  Refresh();
}

void LocalizedText::Listen() {
  // Refresh calls this every time, so the check keeps it to one live subscription.
  if (langConn_.Connected()) return;
  langConn_ = engine().Get<Strings>().LanguageChanged.Subscribe([this] { Refresh(); });
}

void LocalizedText::Refresh() {
  Listen();
  if (id.empty()) return;
  const std::string s = TrFormat(id, arg);
  if (TextMesh* mesh = GetComponent<TextMesh>()) mesh->text = s;
  Text* label = GetComponent<Text>();
  if (!label) return;
  label->text = s;
  // Taken once, while negative: later the label's own size may already be a shrunken one.
  if (authoredSize_ < 0) authoredSize_ = label->fontSize;
  label->fontSize = authoredSize_;
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!fitBox || !rt) return;
  int lines = 1;
  const float width = EstimatedTextWidth(s, &lines) * authoredSize_;
  const Vec2 box = rt->rect().size();
  float scale = 1;
  // The tighter of width and height wins. At size 40, a 200 wide text in a 160 box gives 0.8; two
  // lines are 92 high, which in a 69 box gives 0.75, so the font becomes 30.
  if (width > box.x && width > 0) scale = std::min(scale, box.x / width);
  const float height = static_cast<float>(lines) * authoredSize_ * 1.15f;
  if (height > box.y && height > 0) scale = std::min(scale, box.y / height);
  label->fontSize = authoredSize_ * std::max(scale, 0.5f);
}

namespace {
template <typename L>
LocalizedText* LocalizeOn(L* label, const std::string& id, const std::string& arg) {
  if (!label) return nullptr;
  LocalizedText* l = label->template GetComponent<LocalizedText>();
  if (!l) l = label->gameObject().template AddComponent<LocalizedText>();
  l->Set(id, arg);
  return l;
}
}  // namespace

LocalizedText* Localize(Text* label, const std::string& id, const std::string& arg) { return LocalizeOn(label, id, arg); }
LocalizedText* Localize(TextMesh* label, const std::string& id, const std::string& arg) {
  return LocalizeOn(label, id, arg);
}

}  // namespace junk
