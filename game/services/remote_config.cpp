// The remote configuration reader and the number rules of its three values.
#include "game/services/remote_config.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"
#include "engine/store/files.h"

namespace junk {

namespace {

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const size_t first = s.find_first_not_of(kSpace);
  // A text of nothing but spaces must leave here, because substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  // Both positions are inclusive, hence the + 1: for " 12 " they are 1 and 2, which gives a length
  // of 2.
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// The trimmed text without one leading "+", or empty when nothing number-like is left
// ("+-3" and "++3" are not numbers).
std::string_view NumberText(std::string_view text) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') {
    // from_chars reads a leading minus but refuses a plus, so the plus comes off first. Without
    // the sign test that follows, "+-3" would then pass as -3.
    s.remove_prefix(1);
    if (s.empty() || s.front() == '+' || s.front() == '-') return {};
  }
  return s;
}

// A short, printable form of a key for a skip reason: a hostile key cannot flood the log.
std::string KeyForMessage(const std::string& key) {
  constexpr size_t kMax = 40;
  return key.size() <= kMax ? key : key.substr(0, kMax) + "...";
}

// Parse calls this only for values that are not strings, so a parsed value that fails all four
// tests is an object.
const char* KindOf(const nlohmann::json& v) {
  if (v.is_number()) return "a number";
  if (v.is_boolean()) return "true or false";
  if (v.is_null()) return "null";
  if (v.is_array()) return "an array";
  return "an object";
}

}  // namespace

// Number rules -----------------------------------------------------------------------------

namespace RemoteText {

std::optional<float> Decimal(std::string_view text) {
  const std::string_view s = NumberText(text);
  if (s.empty()) return std::nullopt;
  float v = 0;
  // end marks where reading stopped: at the comma in "1,5" and at the x in "2x". Comparing it with
  // the end of the text refuses such half-read numbers.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // "inf" and "nan" are numbers to from_chars, not to a price; out-of-range texts are refused too.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int> Integer(std::string_view text) {
  const std::string_view s = NumberText(text);
  if (s.empty()) return std::nullopt;
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Two different refusals: "2147483648" sets ec because it does not fit an int, while "1.0" reads
  // a valid 1 but leaves end at the point.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace RemoteText

// A text that is present but unparsable gives 0, not the default of 1. The default text stands in
// only for a missing key, in Values.
float PriceCoeffFrom(std::string_view text) { return RemoteText::Decimal(text).value_or(0.f); }

int CameraDistFrom(std::string_view text) { return RemoteText::Integer(text).value_or(0); }

void ApplyUnlockLevels(std::string_view text, RemoteValues& values) {
  const size_t cut = text.find('_');
  if (cut == std::string_view::npos) {
    values.hasUnlock = false;
    return;
  }
  values.hasUnlock = true;
  // Only the first "_" splits, and each side falls back to 0 by itself: "2_4" gives 2 and 4, "3_"
  // gives 3 and 0, and "1_2_3" gives 1 and 0 because "2_3" is not an integer.
  values.levelStartRenovation = RemoteText::Integer(text.substr(0, cut)).value_or(0);
  values.levelStartDecoration = RemoteText::Integer(text.substr(cut + 1)).value_or(0);
}

RemoteValues RemoteValuesFrom(std::string_view priceCoeff, std::string_view unlockRenovL,
                              std::string_view cameraDist) {
  // The member defaults matter here: when unlockRenovL has no "_", the levels keep 2 and 4 and
  // only hasUnlock turns false.
  RemoteValues v;
  v.priceCoeff = PriceCoeffFrom(priceCoeff);
  ApplyUnlockLevels(unlockRenovL, v);
  v.cameraDist = CameraDistFrom(cameraDist);
  return v;
}

// RemoteConfig -----------------------------------------------------------------------------

std::optional<RemoteConfig> RemoteConfig::Parse(std::string_view json, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<RemoteConfig> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::string why;
  std::optional<nlohmann::json> doc = Json::Parse(json, "remote config", &why);
  if (!doc) return fail(why);
  if (!doc->is_object()) return fail("remote config: not an object of key -> text");
  RemoteConfig config;
  for (auto& [key, value] : doc->items()) {
    if (value.is_string()) {
      config.values_.emplace(key, value.get<std::string>());
      continue;
    }
    // A service that sends a number where a text belongs is skipped, not guessed at: the
    // game then runs on that value's default.
    if (config.skipped_.size() < kMaxSkipReasons)
      config.skipped_.push_back("remote config: \"" + KeyForMessage(key) + "\" is " + KindOf(value) +
                                ", not a text; skipped");
    // Counts past the cap on kept reasons too, so LoadOrEmpty can log the remainder: 20 skipped
    // entries give 16 lines and then "4 more entries skipped".
    ++config.skippedCount_;
  }
  return config;
}

RemoteConfig RemoteConfig::LoadOrEmpty(const std::string& path) {
  if (!Files::Exists(path)) return {};
  std::string why;
  std::optional<std::string> text = Files::ReadAll(path, kMaxFileBytes, &why);
  if (!text) {
    Log::Warn(path, ": cannot be read (", why, "); remote values keep their defaults");
    return {};
  }
  std::optional<RemoteConfig> config = Parse(*text, &why);
  if (!config) {
    Log::Warn(path, ": ", why, "; remote values keep their defaults");
    return {};
  }
  for (const std::string& line : config->skipped_) Log::Warn(path, ": ", line);
  if (config->skippedCount_ > config->skipped_.size())
    Log::Warn(path, ": ", config->skippedCount_ - config->skipped_.size(), " more entries skipped");
  // The value inside the optional is an lvalue, so without the move its map and reasons would be
  // copied.
  return std::move(*config);
}

std::string RemoteConfig::Get(std::string_view key, std::string_view fallback) const {
  // The map's std::less<> comparator lets find take the string_view directly, without building a
  // std::string for each lookup.
  auto it = values_.find(key);
  return it == values_.end() ? std::string(fallback) : it->second;
}

RemoteValues RemoteConfig::Values() const {
  // The strings Get returns are temporaries that live until this full expression ends, so the
  // views passed on stay valid throughout the call.
  return RemoteValuesFrom(Get(kPriceCoeffKey, kPriceCoeffDefault), Get(kUnlockKey, kUnlockDefault),
                          Get(kCameraDistKey, kCameraDistDefault));
}

}  // namespace junk
