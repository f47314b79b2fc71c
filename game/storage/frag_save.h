// The saved record of one frag (where it lies, whether it is carried or gone) and the
// in-memory frag registry the frags write to while a level runs.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/engine.h"

namespace junk {

/// What became of a scraped frag. Stored as an integer.
enum class FragSaveState : int32_t {
  idle = 0,     ///< scraped and lying on the ground; position and rotation are kept
  inBag = 1,    ///< inside a frag storage (trunk, cart, mini cart, assist car)
  delete_ = 2,  ///< gone: sold or removed ("delete" is a C++ keyword)
};

/// One frag's saved record. `Id` 0 means "no record".
struct FragSaveData {
  int32_t Id = 0;
  Vec3 Position{0, 0, 0};
  Quat Rotation{1, 0, 0, 0};
  FragSaveState State = FragSaveState::idle;

  FragSaveData() = default;
  FragSaveData(int32_t id, const Vec3& position, const Quat& rotation, FragSaveState state)
      : Id(id), Position(position), Rotation(rotation), State(state) {}
};

/// The registry of the current level's frag records, in the order they were added.
/// Each engine has its own list (a fresh game starts empty).
namespace FragSaveLoad {
/// Appends `data`; an existing record with the same id is not checked for.
void AddData(const FragSaveData& data);
/// The first record with this id, or an all-zero record (`Id` 0) when there is none.
FragSaveData GetData(int32_t id);
/// Replaces every record with `data.Id`; an id without a record changes nothing.
void UpdateData(const FragSaveData& data);
/// Empties the list (the level was passed).
void ClearData();
/// The records of the current engine, in registry order.
const std::vector<FragSaveData>& Records();
/// Replaces the list (used when the frag file is read).
void SetRecords(std::vector<FragSaveData> records);
}  // namespace FragSaveLoad

}  // namespace junk
