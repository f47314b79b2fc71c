/*
 * Merges JSON text tables into one map from id to language code to text, and answers lookups in
 * the current language. Load feeds its files one by one to AddTable, which takes or refuses each
 * table as a whole. Get leans on AddTable's check that each id has a "zh" text, and Tr is the
 * shortcut to it through the current engine.
 */
#include "game/core/strings.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/store/files.h"

namespace junk {

const char* LanguageCode(Language l) { return l == Language::English ? "en" : "zh"; }

// Compares the first two letters in either case; anything after them must begin with '_', '-' or
// '.'. So "zh_CN.UTF-8" gives Chinese, while "z" and "eng" fail. `out` is written only on success.
bool ParseLanguage(std::string_view code, Language* out) {
  std::string lower(code.substr(0, 2));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  bool whole = code.size() == 2 || (code.size() > 2 && (code[2] == '_' || code[2] == '-' || code[2] == '.'));
  if (!whole) return false;
  if (lower == "zh") *out = Language::Chinese;
  else if (lower == "en") *out = Language::English;
  else return false;
  return true;
}

void Strings::Load(const std::string& contentDir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path dir = fs::path(contentDir) / "strings";
  std::vector<fs::path> files;
  // With an error code the iterator does not throw: a missing folder ends the loop at once and
  // leads to the warning below.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") files.push_back(it->path());
  // Directory order is unspecified. Sorting makes the outcome of a clash repeatable: the first
  // file in name order keeps the id and the later one is refused whole.
  std::sort(files.begin(), files.end());
  if (files.empty()) Log::Warn("no string tables in '", dir.string(), "': texts show their ids");
  for (const fs::path& f : files) {
    std::string why;
    auto text = Files::ReadAll(f.string(), Files::kDefaultMaxBytes, &why);
    if (!text) {
      Log::Error(f.string(), ": ", why, "; its texts are skipped");
      continue;
    }
    std::string error;
    if (!AddTable(*text, f.string(), &error)) Log::Error(error, "; its texts are skipped");
  }
}

bool Strings::AddTable(std::string_view jsonText, const std::string& name, std::string* error) {
  std::string err;
  auto j = Json::Parse(jsonText, name, &err);
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (!j) return fail(err);
  if (!j->is_object()) return fail(name + ": a string table is an object of id -> {\"zh\": text, \"en\": text}");
  // Checked whole before anything is taken, so a bad file adds nothing.
  for (auto& [id, langs] : j->items()) {
    if (!langs.is_object()) return fail(name + ": \"" + id + "\" must map language codes to texts");
    if (!langs.contains("zh")) return fail(name + ": \"" + id + "\" has no Chinese (\"zh\") text");
    for (auto& [code, text] : langs.items()) {
      Language l;
      // The length test refuses locale names such as "en_US", which ParseLanguage accepts but Get
      // never looks up.
      if (!ParseLanguage(code, &l) || code.size() != 2 || !text.is_string())
        return fail(name + ": \"" + id + "\"." + code + " must be a text in \"zh\" or \"en\"");
    }
    if (table_.count(id)) return fail(name + ": \"" + id + "\" is defined twice");
  }
  for (auto& [id, langs] : j->items())
    for (auto& [code, text] : langs.items()) table_[id][code] = text.get<std::string>();
  return true;
}

const std::string& Strings::Get(std::string_view id) const {
  auto it = table_.find(id);
  if (it == table_.end()) {
    auto m = missing_.find(id);
    if (m == missing_.end()) {
      Log::Warn("no text for \"", std::string(id), "\"");
      // The id is stored because Get returns a reference, and map entries stay put as others are
      // added. The entry also keeps the warning from repeating.
      m = missing_.emplace(std::string(id), std::string(id)).first;
    }
    return m->second;
  }
  const auto& langs = it->second;
  auto t = langs.find(LanguageCode(language_));
  if (t == langs.end()) t = langs.find("zh");  // every id has one
  return t->second;
}

void Strings::SetLanguage(Language l) {
  if (l == language_) return;
  // Set before the event, so handlers that call Get already read the new language.
  language_ = l;
  LanguageChanged.Invoke();
}

const std::string& Tr(std::string_view id) { return Engine::Current().Get<Strings>().Get(id); }

}  // namespace junk
