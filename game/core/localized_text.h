// A label that shows a text of the string table and follows the language switch: put it on
// the object of an interface Text or a world TextMesh with Localize(label, "hud.shop.title").
// A text may hold "{}", replaced by the label's argument (Localize(label, "hud.card.level", "3")).
//
// An interface label whose text would overflow its box in the current language is drawn
// smaller (down to half its authored size) rather than spilling out; the width is estimated
// from the characters (Latin letters about half the font size, CJK a full one), so the
// same answer comes headless and in the window.
#pragma once
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace junk {

class Text;
class TextMesh;

class LocalizedText : public Component {
 public:
  /// The string table id shown.
  std::string id;
  /// What replaces "{}" in the text.
  std::string arg;
  /// Shrink an interface label that does not fit its box.
  bool fitBox = true;

  /// Sets the id (and argument) and shows the text at once.
  void Set(const std::string& newId, const std::string& newArg = {});
  /// Shows the text of the current language.
  void Refresh();

  void Awake() override { Refresh(); }
  /// A copy (of a template) shows the same text and listens on its own.
  std::unique_ptr<Component> Clone() const override {
    auto c = std::make_unique<LocalizedText>();
    c->id = id;
    c->arg = arg;
    c->fitBox = fitBox;
    c->authoredSize_ = authoredSize_;
    return c;
  }

 private:
  void Listen();
  ScopedConnection langConn_;
  float authoredSize_ = -1;  // the Text's size before any shrinking
};

/// The text of `id` in the current language with "{}" replaced by `arg`.
std::string TrFormat(const std::string& id, const std::string& arg);

/// Makes `label` show `id` (with `arg`) now and after every language switch; returns its
/// LocalizedText (added on first use).
LocalizedText* Localize(Text* label, const std::string& id, const std::string& arg = {});
LocalizedText* Localize(TextMesh* label, const std::string& id, const std::string& arg = {});

/// The estimated width of `text` at font size 1 (its longest line) and its line count.
float EstimatedTextWidth(const std::string& text, int* lines = nullptr);

}  // namespace junk
