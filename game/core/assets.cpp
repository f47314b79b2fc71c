/*
 * Gives the game its upgrade tables in two layers: the constructor writes a built-in set, and Load
 * later overwrites it from the JSON under the content directory. The upgrade file is parsed and
 * checked into local arrays first and copied over only once all of it has passed, so a false
 * return from LoadUpgrades leaves the tables as they were. The three upgrade objects are filled in
 * place, so a successful load keeps their addresses.
 */
#include "game/core/assets.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/store/files.h"

namespace junk {

namespace {
using json = nlohmann::json;

// Built-in tables, used when the content file is missing or broken.
void Defaults(GameAssets& a) {
  a.scrapeUpgrade->upgradeName = "Scrape";
  a.scrapeUpgrade->upgradeDataList = {{0, 0.f}, {25, 0.4f}, {45, 0.8f}, {70, 1.2f}, {100, 1.6f}};
  a.scrapeUpgrade->upgradeDataDelta = {60, 0.3f};
  a.trunkUpgrade->upgradeName = "Trunk";
  a.trunkUpgrade->upgradeDataList = {{0, 30}, {30, 35}, {55, 40}, {85, 45}};
  a.trunkUpgrade->upgradeDataDelta = {40, 5};
  a.scaleUpgrade->upgradeName = "Scale";
  a.scaleUpgrade->upgradeDataList = {{0, 0.f}, {35, 0.f}, {60, 0.f}};
  a.scaleUpgrade->upgradeDataDelta = {40, 0.f};
  // LoadUpgrades starts from this same curve when the file gives none, so change both together.
  a.scaleUpgrade->scaleByLevelCurve = AnimationCurve::Linear(0, 0, 1, 2.5f);
}

// The limit of 2e9 lets a price be rounded into an int32_t, whose top is 2147483647. The outputs
// are written before the range test, so they mean nothing when this returns false.
bool Row(const json& r, double& price, double& value) {
  if (!r.is_array() || r.size() != 2 || !r[0].is_number() || !r[1].is_number()) return false;
  price = r[0].get<double>();
  value = r[1].get<double>();
  // A gain past a million (trunk places, scrape power) is a typing slip, and would overflow
  // when the increment is carried far past the table.
  return std::isfinite(price) && std::isfinite(value) && price >= 0 && price < 2e9 && std::fabs(value) <= 1e6;
}

// Reads one line's table and increment into `rows` / `delta` as (price, value) pairs.
bool Line(const json& j, const char* key, const std::string& path, std::string& name,
          std::vector<std::pair<double, double>>& rows, std::pair<double, double>& delta) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) {
    Log::Error(path, ": no \"", key, "\" line");
    return false;
  }
  name = it->value("upgradeName", std::string(key));
  auto table = it->find("table");
  if (table == it->end() || !table->is_array() || table->empty()) {
    Log::Error(path, ": ", key, ".table must be a non-empty list of [price, value] rows");
    return false;
  }
  for (size_t i = 0; i < table->size(); ++i) {
    double p, v;
    if (!Row((*table)[i], p, v)) {
      Log::Error(path, ": ", key, ".table[", i, "] must be [price, value] with a price from 0 and a value within 1e6");
      return false;
    }
    rows.emplace_back(p, v);
  }
  // The increment is optional: without it `delta` keeps the zeros LoadUpgrades passed in, not the
  // built-in increment.
  auto d = it->find("delta");
  if (d != it->end() && !Row(*d, delta.first, delta.second)) {
    Log::Error(path, ": ", key, ".delta must be [price, value]");
    return false;
  }
  return true;
}
}  // namespace

GameAssets::GameAssets(Engine& e)
    : EngineSystem(e),
      scrapeUpgrade(std::make_unique<ScrapeUpgrade>()),
      trunkUpgrade(std::make_unique<TrunkUpgrade>()),
      scaleUpgrade(std::make_unique<ScrapeScaleUpgrade>()) {
  Defaults(*this);
}

void GameAssets::Load(const std::string& dir) {
  contentDir = dir;
  playerData.LoadTuning(dir + "/tuning/player.json");
  LoadUpgrades(dir + "/tuning/upgrades.json");
}

bool GameAssets::LoadUpgrades(const std::string& path) {
  std::string why;
  std::optional<std::string> text = Files::ReadAll(path, Files::kDefaultMaxBytes, &why);
  if (!text) {
    if (!Files::Exists(path)) Log::Warn("upgrade tables '", path, "' not found; using the built-in tables");
    else Log::Error(path, ": cannot be read (", why, "); using the built-in upgrade tables");
    return false;
  }
  // With exceptions switched off, a syntax error comes back as a discarded value, tested below.
  json j = json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    Log::Error(path, ": not a JSON object; using the built-in upgrade tables");
    return false;
  }
  // Read all three before changing anything, so a half-broken file changes nothing.
  std::string names[3];
  std::vector<std::pair<double, double>> rows[3];
  std::pair<double, double> deltas[3] = {};
  // The order fixes the indexes used below: 0 is scrape, 1 trunk, 2 scale.
  const char* keys[3] = {"Scrape", "Trunk", "Scale"};
  for (int i = 0; i < 3; ++i)
    if (!Line(j, keys[i], path, names[i], rows[i], deltas[i])) return false;
  AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 2.5f);
  // Line has already proved that Scale is an object, so operator[] finds it and adds nothing.
  if (auto c = j["Scale"].find("curve"); c != j["Scale"].end()) {
    std::vector<Keyframe> keys;
    if (c->is_array())
      for (auto& k : *c)
        if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number())
          keys.push_back(Keyframe{k[0].get<float>(), k[1].get<float>()});
    // Entries that are not number pairs were skipped above, so a curve fails only when fewer than
    // two good keys remain.
    if (keys.size() < 2) {
      Log::Error(path, ": Scale.curve must list at least two [level fraction, coefficient] keys");
      return false;
    }
    // Smooth tangents: each key's slope follows its neighbours.
    std::sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    // An inner key takes the slope between its two neighbours, an end key the slope to its only
    // one. Keys (0, 0), (0.5, 2), (1, 2.5) get 4, 2.5 and 1. Equal times give 0 instead of a
    // division by zero.
    for (size_t i = 0; i < keys.size(); ++i) {
      const Keyframe& a = keys[i > 0 ? i - 1 : i];
      const Keyframe& b = keys[i + 1 < keys.size() ? i + 1 : i];
      float slope = b.time > a.time ? (b.value - a.value) / (b.time - a.time) : 0.f;
      keys[i].inTangent = keys[i].outTangent = slope;
    }
    curve = AnimationCurve(std::move(keys));
  }
  auto price = [](double p) { return static_cast<int32_t>(std::lround(p)); };
  // The checks are done: from here on the live tables change, each cleared first so old rows do
  // not mix with new ones.
  scrapeUpgrade->upgradeName = names[0];
  scrapeUpgrade->upgradeDataList.clear();
  for (auto& [p, v] : rows[0]) scrapeUpgrade->upgradeDataList.emplace_back(price(p), static_cast<float>(v));
  scrapeUpgrade->upgradeDataDelta = {price(deltas[0].first), static_cast<float>(deltas[0].second)};
  trunkUpgrade->upgradeName = names[1];
  trunkUpgrade->upgradeDataList.clear();
  // Trunk values are whole numbers, so a 32.5 in the file becomes 33.
  for (auto& [p, v] : rows[1]) trunkUpgrade->upgradeDataList.emplace_back(price(p), static_cast<int32_t>(std::lround(v)));
  trunkUpgrade->upgradeDataDelta = {price(deltas[1].first), static_cast<int32_t>(std::lround(deltas[1].second))};
  scaleUpgrade->upgradeName = names[2];
  scaleUpgrade->upgradeDataList.clear();
  for (auto& [p, v] : rows[2]) scaleUpgrade->upgradeDataList.emplace_back(price(p), static_cast<float>(v));
  scaleUpgrade->upgradeDataDelta = {price(deltas[2].first), static_cast<float>(deltas[2].second)};
  scaleUpgrade->scaleByLevelCurve = curve;
  return true;
}

}  // namespace junk
