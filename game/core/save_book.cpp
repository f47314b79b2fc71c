/*
 * Builds the catalogue of saved keys from the header's macro lists and carries out commits. The
 * result of the file writers decides whether the store may write or must hold, and Unsaved later
 * reports from that same state.
 */
#include "game/core/save_book.h"

#include <type_traits>

#include "engine/store/prefs.h"

namespace junk {

namespace {

template <typename T> constexpr SavedType TypeOf(bool flag) {
  if (flag) return SavedType::Flag;
  if constexpr (std::is_same_v<T, int>) return SavedType::Int;
  else if constexpr (std::is_same_v<T, float>) return SavedType::Float;
  else return SavedType::String;
}

// The word in the meaning text is what makes a row a flag, so rewording a row can change its type.
bool IsFlag(const char* meaning) { return std::string(meaning).find("(flag)") != std::string::npos; }

}  // namespace

const std::vector<SavedKeyInfo>& SaveBook::Catalogue() {
  static const std::vector<SavedKeyInfo> rows = [] {
    std::vector<SavedKeyInfo> out;
#define JUNK_KEY_ROW(name, type, key, absent, meaning) out.push_back({key, TypeOf<type>(IsFlag(meaning)), false, meaning});
#define JUNK_PREFIX_ROW(name, type, key, absent, meaning) out.push_back({key, TypeOf<type>(IsFlag(meaning)), true, meaning});
    JUNK_SAVED_KEYS(JUNK_KEY_ROW)
    JUNK_SAVED_PREFIXES(JUNK_PREFIX_ROW)
#undef JUNK_KEY_ROW
#undef JUNK_PREFIX_ROW
    return out;
  }();
  return rows;
}

bool SaveBook::Commit(const std::function<void()>& storeWrites) {
  // A nested commit leaves flushing to the outer one; its result speaks only for the files.
  if (depth_ > 0) {
    if (storeWrites) storeWrites();
    return !filesBehind_;
  }
  ++depth_;
  filesFailed_.clear();
  fileWriters_();
  filesBehind_ = !filesFailed_.empty();
  SettingsStore& store = Prefs::Store();
  // Set before `storeWrites` runs, so no value gets ahead of a failed file; a later good commit
  // lifts the hold.
  store.Hold(filesBehind_);
  if (storeWrites) storeWrites();
  const bool stored = store.Flush();
  // Lowered before Committed is raised, so a listener that commits gets a full commit of its own.
  --depth_;
  if (filesBehind_ || !stored) return false;
  Committed();
  return true;
}

std::string SaveBook::Unsaved() const {
  const SettingsStore* store = nullptr;
  if (Prefs* p = engine().Find<Prefs>()) store = &p->store();
  const size_t waiting = store ? store->unsavedCount() : 0;
  if (!filesBehind_ && waiting == 0) return "";
  std::string out;
  if (filesBehind_) out = filesFailed_ + " could not be written";
  if (waiting > 0) {
    if (!out.empty()) out += "; ";
    out += std::to_string(waiting) + " setting(s) are not in the settings store";
    if (!store->lastWriteError().empty()) out += " (" + store->lastWriteError() + ")";
  }
  return out;
}

}  // namespace junk
