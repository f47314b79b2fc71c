// The frag registry (one list per engine with an index by id) and the frag file: the JSON text
// of the records inside a one-string binary record stream, replaced atomically on each save.
#include "game/storage/frag_save.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/store/files.h"
#include "engine/store/prefs.h"
#include "game/core/save_book.h"

namespace junk {

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// Records with the same id form a chain (first, next..., last) so GetData finds the first
// and UpdateData reaches every copy without scanning the list.
struct Chain {
  uint32_t first = kNone;
  uint32_t last = kNone;
};

struct FragRegistry : EngineSystem {
  using EngineSystem::EngineSystem;
  std::string savePath;
  ScopedConnection writer;  // the frag file's place in the save book's commits
  bool readOnly = false;            // the frag file is read, never written
  std::vector<FragSaveData> kept;   // read-only: what the last save would have written
  std::vector<FragSaveData> records;
  std::vector<uint32_t> next;  // per record: the next record with the same id
  std::unordered_map<int32_t, Chain> byId;

  void Append(const FragSaveData& d) {
    const auto index = static_cast<uint32_t>(records.size());
    records.push_back(d);
    next.push_back(kNone);
    Chain& c = byId[d.Id];
    if (c.first == kNone)
      c.first = index;
    else
      next[c.last] = index;
    c.last = index;
  }

  void Replace(std::vector<FragSaveData> list) {
    records.clear();
    next.clear();
    byId.clear();
    records.reserve(list.size());
    next.reserve(list.size());
    byId.reserve(list.size());
    for (const FragSaveData& d : list) Append(d);
  }
};

FragRegistry& Registry() { return Engine::Current().Get<FragRegistry>(); }

// JSON writing ----------------------------------------------------------------------------------

void AppendFloat(std::string& out, float v) {
  // A frag knocked out of the world can carry a non-finite coordinate; JSON has no word for
  // it, and 0 keeps the file readable.
  if (!std::isfinite(v)) v = 0.f;
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) {
    out += "0.0";
    return;
  }
  std::string_view s(buf, static_cast<size_t>(end - buf));
  out += s;
  if (s.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void AppendInt(std::string& out, int64_t v) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  (void)ec;  // 24 characters always hold an int64
  out.append(buf, static_cast<size_t>(end - buf));
}

// Emits the structure either compactly or indented by two spaces per level.
struct Writer {
  std::string& out;
  bool pretty;
  int depth = 0;

  void Newline() {
    if (!pretty) return;
    out += '\n';
    out.append(static_cast<size_t>(depth) * 2, ' ');
  }
  void Key(const char* k) {
    out += '"';
    out += k;
    out += pretty ? "\": " : "\":";
  }
  void Open(char c) {
    out += c;
    ++depth;
    Newline();
  }
  void Close(char c) {
    --depth;
    Newline();
    out += c;
  }
  void Comma() {
    out += ',';
    Newline();
  }
  void Floats(const char* const* names, const float* values, int n) {
    Open('{');
    for (int i = 0; i < n; ++i) {
      if (i) Comma();
      Key(names[i]);
      AppendFloat(out, values[i]);
    }
    Close('}');
  }
};

// JSON reading ----------------------------------------------------------------------------------

bool ReadFloat(const nlohmann::json& obj, const char* key, float& v, std::string& why) {
  auto it = obj.find(key);
  if (it == obj.end()) return true;  // an absent field keeps its default, as the writer's reader does
  if (!it->is_number()) {
    why = std::string("\"") + key + "\" is not a number";
    return false;
  }
  // A number beyond a float ("1e39") would put the frag at infinity and poison the level's
  // physics; the writer never produces one, so the file is damaged. The writer's shortest
  // text of the largest float ("3.4028235e+38") is a little above it as a double and still
  // rounds to it.
  const double d = it->get<double>();
  constexpr double kMax = std::numeric_limits<float>::max();
  const double roundsToMax = kMax + std::ldexp(1.0, 103);  // half a float step above the largest float
  if (!std::isfinite(d) || std::fabs(d) >= roundsToMax) {
    why = std::string("\"") + key + "\" is out of range";
    return false;
  }
  v = std::fabs(d) > kMax ? static_cast<float>(std::copysign(kMax, d)) : static_cast<float>(d);
  return true;
}

bool ReadVector(const nlohmann::json& rec, const char* key, const char* const* names, float* values, int n,
                std::string& why) {
  auto it = rec.find(key);
  if (it == rec.end()) return true;
  if (!it->is_object()) {
    why = std::string("\"") + key + "\" is not an object";
    return false;
  }
  for (int i = 0; i < n; ++i)
    if (!ReadFloat(*it, names[i], values[i], why)) return false;
  return true;
}

bool ReadInt(const nlohmann::json& rec, const char* key, int64_t lo, int64_t hi, int64_t& v, std::string& why) {
  auto it = rec.find(key);
  if (it == rec.end()) return true;
  if (!it->is_number_integer()) {
    why = std::string("\"") + key + "\" is not an integer";
    return false;
  }
  const int64_t x = it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(hi)
                        ? hi + 1
                        : it->get<int64_t>();
  if (x < lo || x > hi) {
    why = std::string("\"") + key + "\" is out of range";
    return false;
  }
  v = x;
  return true;
}

constexpr const char* kVecNames[] = {"x", "y", "z"};
constexpr const char* kQuatNames[] = {"x", "y", "z", "w"};

// The layout this game writes, read without building a document: a save of a large level is
// read at every start. Anything else (indented text, other key orders, bad values) returns
// false and goes through the general reader, which also explains what is wrong.
class CompactReader {
 public:
  explicit CompactReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Read(std::vector<FragSaveData>& out) {
    if (!Lit("{\"Items\":[")) return false;
    if (Lit("]}")) return p_ == end_;
    for (;;) {
      FragSaveData d;
      int32_t state = 0;
      if (!Lit("{\"Id\":") || !Int(d.Id) || !Lit(",\"Position\":{\"x\":") || !Float(d.Position.x) ||
          !Lit(",\"y\":") || !Float(d.Position.y) || !Lit(",\"z\":") || !Float(d.Position.z) ||
          !Lit("},\"Rotation\":{\"x\":") || !Float(d.Rotation.x) || !Lit(",\"y\":") || !Float(d.Rotation.y) ||
          !Lit(",\"z\":") || !Float(d.Rotation.z) || !Lit(",\"w\":") || !Float(d.Rotation.w) ||
          !Lit("},\"State\":") || !Int(state) || state < 0 || state > 2 || !Lit("}"))
        return false;
      d.State = static_cast<FragSaveState>(state);
      out.push_back(d);
      if (Lit(",")) continue;
      return Lit("]}") && p_ == end_;
    }
  }

 private:
  bool Lit(std::string_view s) {
    if (static_cast<size_t>(end_ - p_) < s.size() || std::string_view(p_, s.size()) != s) return false;
    p_ += s.size();
    return true;
  }
  // JSON's number grammar is stricter than from_chars (no "inf", no leading zeros).
  bool NumberStart() const {
    const char* q = p_ < end_ && *p_ == '-' ? p_ + 1 : p_;
    if (q >= end_ || *q < '0' || *q > '9') return false;
    return !(*q == '0' && q + 1 < end_ && q[1] >= '0' && q[1] <= '9');
  }
  bool Int(int32_t& v) {
    if (!NumberStart()) return false;
    auto [q, ec] = std::from_chars(p_, end_, v);
    if (ec != std::errc() || (q < end_ && (*q == '.' || *q == 'e' || *q == 'E'))) return false;
    p_ = q;
    return true;
  }
  bool Float(float& v) {
    if (!NumberStart()) return false;
    auto [q, ec] = std::from_chars(p_, end_, v);
    if (ec != std::errc()) return false;
    p_ = q;
    return true;
  }

  const char* p_;
  const char* end_;
};

// Stream layout -----------------------------------------------------------------------------

constexpr unsigned char kHeaderRecord = 0x00;
constexpr unsigned char kStringRecord = 0x06;
constexpr unsigned char kEndRecord = 0x0B;
constexpr size_t kHeaderSize = 17;

void PutInt32(std::string& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

int32_t GetInt32(std::string_view b, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace

// JsonHelper ------------------------------------------------------------------------------------

namespace JsonHelper {

std::string ToJson(const std::vector<FragSaveData>& items, bool prettyPrint) {
  std::string out;
  out.reserve(32 + items.size() * 140);
  Writer w{out, prettyPrint};
  w.Open('{');
  w.Key("Items");
  if (items.empty()) {
    out += "[]";
  } else {
    w.Open('[');
    for (size_t i = 0; i < items.size(); ++i) {
      const FragSaveData& d = items[i];
      if (i) w.Comma();
      w.Open('{');
      w.Key("Id");
      AppendInt(out, d.Id);
      w.Comma();
      w.Key("Position");
      const float p[] = {d.Position.x, d.Position.y, d.Position.z};
      w.Floats(kVecNames, p, 3);
      w.Comma();
      w.Key("Rotation");
      const float q[] = {d.Rotation.x, d.Rotation.y, d.Rotation.z, d.Rotation.w};
      w.Floats(kQuatNames, q, 4);
      w.Comma();
      w.Key("State");
      AppendInt(out, static_cast<int32_t>(d.State));
      w.Close('}');
    }
    w.Close(']');
  }
  w.Close('}');
  return out;
}

std::optional<std::vector<FragSaveData>> FromJson(std::string_view json, std::string* error) {
  std::vector<FragSaveData> items;
  if (json.empty()) return items;
  if (CompactReader(json).Read(items)) return items;
  items.clear();
  std::string why;
  auto fail = [&](const std::string& reason) -> std::optional<std::vector<FragSaveData>> {
    if (error) *error = reason;
    return std::nullopt;
  };
  std::optional<nlohmann::json> doc = Json::Parse(json, "frag records", &why);
  if (!doc) return fail(why);
  if (!doc->is_object()) return fail("frag records: not an object");
  auto list = doc->find("Items");
  if (list == doc->end()) return items;  // a wrapper without items holds none
  if (!list->is_array()) return fail("frag records: \"Items\" is not an array");
  items.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& rec = (*list)[i];
    auto where = [i] { return "frag records: item " + std::to_string(i) + ": "; };
    if (!rec.is_object()) return fail(where() + "not an object");
    FragSaveData d;
    int64_t id = 0, state = 0;
    float p[] = {0, 0, 0};
    float q[] = {0, 0, 0, 1};  // an absent rotation stands the frag upright
    if (!ReadInt(rec, "Id", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), id, why) ||
        !ReadVector(rec, "Position", kVecNames, p, 3, why) || !ReadVector(rec, "Rotation", kQuatNames, q, 4, why) ||
        !ReadInt(rec, "State", 0, 2, state, why))
      return fail(where() + why);
    d.Id = static_cast<int32_t>(id);
    d.Position = Vec3(p[0], p[1], p[2]);
    d.Rotation = Quat(q[3], q[0], q[1], q[2]);
    d.State = static_cast<FragSaveState>(state);
    items.push_back(d);
  }
  return items;
}

}  // namespace JsonHelper

// ObjectSerialiser ------------------------------------------------------------------------------

namespace ObjectSerialiser {

std::string EncodeString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 28);
  out += static_cast<char>(kHeaderRecord);
  PutInt32(out, 1);   // root object id
  PutInt32(out, -1);  // header id
  PutInt32(out, 1);   // major version
  PutInt32(out, 0);   // minor version
  out += static_cast<char>(kStringRecord);
  PutInt32(out, 1);  // object id
  // Length: 7 bits per byte, lowest group first, high bit on every byte but the last.
  auto n = static_cast<uint32_t>(text.size());
  while (n >= 0x80) {
    out += static_cast<char>((n & 0x7F) | 0x80);
    n >>= 7;
  }
  out += static_cast<char>(n);
  out += text;
  out += static_cast<char>(kEndRecord);
  return out;
}

std::optional<std::string> DecodeString(std::string_view b, std::string* error) {
  auto fail = [&](const std::string& reason) -> std::optional<std::string> {
    if (error) *error = reason;
    return std::nullopt;
  };
  if (b.empty()) return fail("empty file");
  if (static_cast<unsigned char>(b[0]) != kHeaderRecord) return fail("no stream header");
  if (b.size() < kHeaderSize + 5) return fail("truncated in the stream header");
  if (GetInt32(b, 9) != 1 || GetInt32(b, 13) != 0) return fail("unknown stream version");
  if (static_cast<unsigned char>(b[kHeaderSize]) != kStringRecord) return fail("the stream holds no string");
  size_t at = kHeaderSize + 5;
  uint64_t n = 0;
  for (int shift = 0;; shift += 7) {
    if (at >= b.size()) return fail("truncated in the text length");
    if (shift > 28) return fail("text length longer than five bytes");
    const auto byte = static_cast<unsigned char>(b[at++]);
    n |= static_cast<uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) break;
  }
  if (n > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return fail("text length out of range");
  if (b.size() - at < n) return fail("truncated in the text (" + std::to_string(b.size() - at) + " of " +
                                     std::to_string(n) + " bytes)");
  std::string text(b.substr(at, static_cast<size_t>(n)));
  at += static_cast<size_t>(n);
  if (at >= b.size()) return fail("truncated before the end of stream");
  if (static_cast<unsigned char>(b[at]) != kEndRecord) return fail("more than one object in the stream");
  if (at + 1 != b.size()) return fail("bytes after the end of stream");
  return text;
}

bool CreateDirectoryIfNotExists(const std::string& filePath) {
  if (filePath.empty()) return false;
  const std::filesystem::path dir = std::filesystem::path(filePath).parent_path();
  if (dir.empty()) return false;
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    Log::Error("cannot create the folder '", dir.string(), "': ", ec.message());
    return false;
  }
  return true;
}

bool SaveObjectAt(std::string_view text, const std::string& filePath) {
  if (!CreateDirectoryIfNotExists(filePath)) return false;
  return Files::WriteAtomic(filePath, EncodeString(text));
}

}  // namespace ObjectSerialiser

// FragSaveLoad ----------------------------------------------------------------------------------

namespace FragSaveLoad {

namespace {
std::optional<std::vector<FragSaveData>> ReadFile(const std::string& path, std::string* why) {
  std::optional<std::string> bytes = Files::ReadAll(path, Files::kDefaultMaxBytes, why);
  if (!bytes) return std::nullopt;
  std::optional<std::string> text = ObjectSerialiser::DecodeString(*bytes, why);
  if (!text) return std::nullopt;
  return JsonHelper::FromJson(*text, why);
}
}  // namespace

bool ReadOnly() { return Registry().readOnly; }

void Open(const std::string& dataDir, bool readOnly) {
  FragRegistry& reg = Registry();
  reg.readOnly = readOnly;
  reg.kept.clear();
  reg.writer.Disconnect();
  if (readOnly) {
    // The file is read once; from then on the saves of this run go to `kept` instead.
    reg.savePath.clear();
    reg.Replace({});
    if (dataDir.empty()) return;
    const std::string path = dataDir + "/" + kFileName;
    if (!Files::Exists(path)) return;
    std::string why;
    if (std::optional<std::vector<FragSaveData>> records = ReadFile(path, &why)) {
      reg.kept = *records;
      reg.Replace(std::move(*records));
    } else {
      Log::Warn("frag file '", path, "' is damaged (", why,
                "); it is left as it is and frags start as the level lays them out");
    }
    return;
  }
  if (dataDir.empty()) {
    // No folder to keep them in: a relative or root path would scatter saves around the disk.
    reg.savePath.clear();
    Log::Warn("no data folder: the scraped frags of a level are not kept across runs");
    return;
  }
  reg.savePath = dataDir + "/" + kFileName;
  reg.writer = reg.engine().Get<SaveBook>().AddFileWriter("the frag file", [] {
    // Without a file there is nothing the store could get ahead of.
    return Registry().savePath.empty() || SaveData();
  });
  LoadData();
}

const std::string& SavePath() { return Registry().savePath; }

void AddData(const FragSaveData& data) { Registry().Append(data); }

FragSaveData GetData(int32_t id) {
  FragRegistry& r = Registry();
  auto it = r.byId.find(id);
  if (it == r.byId.end()) return {};
  return r.records[it->second.first];
}

void UpdateData(const FragSaveData& data) {
  FragRegistry& r = Registry();
  auto it = r.byId.find(data.Id);
  if (it == r.byId.end()) return;
  for (uint32_t i = it->second.first; i != kNone; i = r.next[i]) r.records[i] = data;
}

bool SaveData() {
  FragRegistry& r = Registry();
  if (r.readOnly) {
    r.kept = r.records;
    return true;
  }
  if (r.savePath.empty()) return false;
  return ObjectSerialiser::SaveObjectAt(JsonHelper::ToJson(r.records), r.savePath);
}

void LoadData() {
  FragRegistry& r = Registry();
  if (r.readOnly) {
    r.Replace(r.kept);
    return;
  }
  if (r.savePath.empty()) return;
  r.Replace({});
  if (!Files::Exists(r.savePath)) return;
  std::string why;
  std::optional<std::vector<FragSaveData>> records;
  if (std::optional<std::string> bytes = Files::ReadAll(r.savePath, Files::kDefaultMaxBytes, &why)) {
    if (std::optional<std::string> text = ObjectSerialiser::DecodeString(*bytes, &why))
      records = JsonHelper::FromJson(*text, &why);
  }
  if (records) {
    r.Replace(std::move(*records));
    return;
  }
  // Keep the damaged file for a look later and start the level's frags from its layout; the
  // next save writes a fresh file instead of the damaged one.
  Files::MoveAside(r.savePath, "frag file damaged (" + why + "), frags start as the level lays them out");
}

void ClearData() {
  FragRegistry& r = Registry();
  r.Replace({});
  // An empty file on disk says the level is done. While the store has writes that did not
  // reach the disk, the level number may be among them: the file waits for the next commit.
  const SettingsStore& store = r.engine().Get<Prefs>().store();
  if (store.held() || store.unsavedCount() > 0) return;
  SaveData();
}

const std::vector<FragSaveData>& Records() { return Registry().records; }

void SetRecords(std::vector<FragSaveData> records) { Registry().Replace(std::move(records)); }

}  // namespace FragSaveLoad
}  // namespace junk
