// The frag registry: one list of records per engine, scanned linearly (at most one record
// per frag of the level).
#include "game/storage/frag_save.h"

#include <algorithm>

namespace junk {

namespace {
struct FragRegistry : EngineSystem {
  using EngineSystem::EngineSystem;
  std::vector<FragSaveData> records;
};

std::vector<FragSaveData>& List() { return Engine::Current().Get<FragRegistry>().records; }
}  // namespace

namespace FragSaveLoad {

void AddData(const FragSaveData& data) { List().push_back(data); }

FragSaveData GetData(int32_t id) {
  const auto& list = List();
  auto it = std::find_if(list.begin(), list.end(), [id](const FragSaveData& d) { return d.Id == id; });
  if (it == list.end()) return {};
  return *it;
}

void UpdateData(const FragSaveData& data) {
  for (FragSaveData& d : List())
    if (d.Id == data.Id) d = data;
}

void ClearData() { List().clear(); }

const std::vector<FragSaveData>& Records() { return List(); }

void SetRecords(std::vector<FragSaveData> records) { List() = std::move(records); }

}  // namespace FragSaveLoad
}  // namespace junk
