// The saved record of one frag (where it lies, whether it is carried or gone), the frag
// registry the frags write to while a level runs, and the frag file "FragsData.json" that
// keeps the registry across runs of the app.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

/// The registry of the current level's frag records, in the order they were added, with an
/// index by id so a level of thousands of frags restores without rescanning the list.
/// Each engine has its own list (a fresh game starts empty). Until Open() names the data
/// folder the registry lives in memory only: SaveData and LoadData do nothing.
namespace FragSaveLoad {
/// The frag file's name inside the data folder.
inline constexpr const char* kFileName = "FragsData.json";

/// Points the registry at `dataDir` + "/FragsData.json" and loads it (the registry's first
/// use). Call once at start-up, before any level scene loads. An empty `dataDir` keeps the
/// registry in memory only (logged). With `readOnly` the file is read (a damaged one is left
/// as it is) and never written: saves are kept in memory, where LoadData finds them again.
void Open(const std::string& dataDir, bool readOnly = false);
/// True when opened read-only: SaveData keeps the records in memory by design and succeeds.
bool ReadOnly();
/// The frag file's path, empty before Open() and when opened read-only (nothing is written).
const std::string& SavePath();

/// Appends `data`; an existing record with the same id is not checked for.
void AddData(const FragSaveData& data);
/// The first record with this id, or an all-zero record (`Id` 0) when there is none.
FragSaveData GetData(int32_t id);
/// Replaces every record with `data.Id`; an id without a record changes nothing.
void UpdateData(const FragSaveData& data);
/// Writes the whole list to the frag file (atomically: a crash keeps the previous file).
/// False when the write failed (logged) or no file is open. Open() also makes it the first
/// thing every commit of the save book writes, before the store.
bool SaveData();
/// Makes the list equal to the frag file's records. A missing file gives an empty list; a
/// damaged one is logged once, moved aside and read as empty.
void LoadData();
/// Empties the list (the level was passed), then SaveData(), unless writes of the settings
/// store are waiting to reach the disk: an empty file beside a store still on the passed
/// level would start that level afresh.
void ClearData();
/// The records of the current engine, in registry order.
const std::vector<FragSaveData>& Records();
/// Replaces the list without touching the file.
void SetRecords(std::vector<FragSaveData> records);
}  // namespace FragSaveLoad

/// The frag file's JSON text: {"Items":[...]} with the record fields by name.
namespace JsonHelper {
/// Compact JSON of `items` (indented when `prettyPrint`). Floats print in their shortest
/// form that reads back to the same float, always with a decimal point ("-3.0").
std::string ToJson(const std::vector<FragSaveData>& items, bool prettyPrint = false);
/// The records of a wrapper text. Empty text gives an empty list; text that is not a wrapper
/// of records gives nullopt and a reason in `error`.
std::optional<std::vector<FragSaveData>> FromJson(std::string_view json, std::string* error = nullptr);
}  // namespace JsonHelper

/// The frag file's container: one binary record stream holding a single string object.
namespace ObjectSerialiser {
/// The stream bytes of a file holding `text`.
std::string EncodeString(std::string_view text);
/// The string held by stream `bytes`, or nullopt with a reason in `error` when the bytes are
/// truncated, garbled or hold something other than one string.
std::optional<std::string> DecodeString(std::string_view bytes, std::string* error = nullptr);
/// Writes `text` as a stream to `filePath` atomically, creating its folder. False on failure.
bool SaveObjectAt(std::string_view text, const std::string& filePath);
/// True when `filePath` has a folder part, which then exists (created if needed).
bool CreateDirectoryIfNotExists(const std::string& filePath);
}  // namespace ObjectSerialiser

}  // namespace junk
