#include "game/core/player_data.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace junk {

bool PlayerData::LoadTuning(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    Log::Warn("player tuning '", path, "' not found; using the built-in values");
    return false;
  }
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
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
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
      Log::Error(path, ": ", f.key, " must be a non-negative number; keeping ", *f.value);
      ok = false;
      continue;
    }
    *f.value = it->get<float>();
  }
  return ok;
}

}  // namespace junk
