// The string table: every text a player reads, in each language the game speaks. Texts live in
// content/strings/*.json, one object per file mapping an id to its translations:
//
//   { "hud.settings": { "zh": "设置", "en": "Settings" } }
//
// Several files are merged (a later file may not redefine an id). Code asks for a text by id
// with Tr("hud.settings"); a label that must follow a language switch listens to
// Strings::LanguageChanged.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace junk {

enum class Language { Chinese, English };

/// The language's code in the string files and in the store: "zh", "en".
const char* LanguageCode(Language l);
/// The language of a code ("zh", "en", also "zh_CN.UTF-8"-like locale names); none for others.
bool ParseLanguage(std::string_view code, Language* out);

class Strings : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;

  /// Reads every content/strings/*.json under `contentDir` (in name order). A damaged file is
  /// reported with its line and column and skipped; the texts of the others stay.
  void Load(const std::string& contentDir);
  /// Adds the texts of one JSON object (for tests and tools); false with `error` set when it is
  /// not an object of id → {code: text}.
  bool AddTable(std::string_view jsonText, const std::string& name, std::string* error = nullptr);

  /// The text of `id` in the current language; the Chinese text when that language lacks it;
  /// the id itself (logged once) when the table has no such id.
  const std::string& Get(std::string_view id) const;
  bool Has(std::string_view id) const { return table_.count(std::string(id)) > 0; }

  Language language() const { return language_; }
  /// Switches the language and raises LanguageChanged when it changed.
  void SetLanguage(Language l);
  Event<> LanguageChanged;

  size_t size() const { return table_.size(); }

 private:
  std::map<std::string, std::map<std::string, std::string>, std::less<>> table_;
  Language language_ = Language::Chinese;
  mutable std::map<std::string, std::string, std::less<>> missing_;  // ids asked for but absent
};

/// The current engine's text for `id`.
const std::string& Tr(std::string_view id);

}  // namespace junk
