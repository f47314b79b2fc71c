/*
 * Overlays the built-in movement speeds with those of a JSON file. The file is read and parsed
 * whole before a field is touched, then each known key is checked on its own, so one bad value
 * does not stop the others from loading.
 */
#include "game/core/player_data.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/store/files.h"

namespace junk {

bool PlayerData::LoadTuning(const std::string& path) {
  std::string why;
  std::optional<std::string> text = Files::ReadAll(path, Files::kDefaultMaxBytes, &why);
  if (!text) {
    if (!Files::Exists(path)) Log::Warn("player tuning '", path, "' not found; using the built-in values");
    else Log::Error(path, ": cannot be read (", why, "); using the built-in player tuning");
    return false;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, tested below.
  nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error(path, ": not a JSON object; using the built-in player tuning");
    return false;
  }
  struct Field {
    const char* key;
    float* value;
  } fields[] = {{"_moveDefaultSpeed", &_moveDefaultSpeed},
                {"_moveDefaultMinusSpeed", &_moveDefaultMinusSpeed},
                {"_moveMinSpeed", &_moveMinSpeed}};
  bool ok = true;
  for (const Field& f : fields) {
    auto it = j.find(f.key);
    if (it == j.end()) continue;
    // A wrong type, a non-finite number or a negative one keeps the current value and makes the
    // result false.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
      Log::Error(path, ": ", f.key, " must be a non-negative number; keeping ", *f.value);
      ok = false;
      continue;
    }
    const double v = it->get<double>();
    // Too large a speed is capped, not refused: 250 becomes 100 and the result can still be true.
    if (v > kMaxTunedSpeed) {
      Log::Warn(path, ": ", f.key, " is ", v, ", more than the ", kMaxTunedSpeed, " a speed may be; using ",
                kMaxTunedSpeed);
      *f.value = kMaxTunedSpeed;
      continue;
    }
    *f.value = static_cast<float>(v);
  }
  return ok;
}

}  // namespace junk
