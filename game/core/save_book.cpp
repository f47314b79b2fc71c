#include "game/core/save_book.h"

#include <type_traits>

namespace junk {

namespace {

template <typename T> constexpr SavedType TypeOf(bool flag) {
  if (flag) return SavedType::Flag;
  if constexpr (std::is_same_v<T, int>) return SavedType::Int;
  else if constexpr (std::is_same_v<T, float>) return SavedType::Float;
  else return SavedType::String;
}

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

}  // namespace junk
