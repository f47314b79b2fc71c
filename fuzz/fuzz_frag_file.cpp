// Fuzzes the frag file reader: the bytes of "FragsData.json" as the game reads them at start-up
// (the record stream, then the JSON of the records). Whatever the bytes, the reader must give
// records or a reason; records it gives hold finite values and survive a write and a read unchanged.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "game/storage/frag_save.h"

namespace {

using namespace junk;

[[noreturn]] void Fail(const char* what) {
  // abort() makes libFuzzer keep the input as a crash.
  std::fprintf(stderr, "fuzz_frag_file: %s\n", what);
  std::abort();
}

bool AllFinite(const std::vector<FragSaveData>& records) {
  for (const FragSaveData& d : records) {
    const float v[] = {d.Position.x, d.Position.y, d.Position.z, d.Rotation.x, d.Rotation.y, d.Rotation.z, d.Rotation.w};
    for (float f : v)
      if (!std::isfinite(f)) return false;
  }
  return true;
}

bool SameBits(const std::vector<FragSaveData>& a, const std::vector<FragSaveData>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const FragSaveData &x = a[i], &y = b[i];
    if (x.Id != y.Id || x.State != y.State) return false;
    // Bit equality: -0.0 must read back as -0.0, as the game wrote it.
    if (std::memcmp(&x.Position, &y.Position, sizeof x.Position) || std::memcmp(&x.Rotation, &y.Rotation, sizeof x.Rotation))
      return false;
  }
  return true;
}

// The JSON layer: a text either gives records or a reason, and records written back (compact
// and indented) read back to the same records.
void CheckJson(std::string_view text) {
  std::string why;
  auto records = JsonHelper::FromJson(text, &why);
  if (!records) {
    if (why.empty()) Fail("FromJson refused a text without a reason");
    return;
  }
  for (const FragSaveData& d : *records)
    if (static_cast<int32_t>(d.State) < 0 || static_cast<int32_t>(d.State) > 2) Fail("a state outside 0..2");
  // A frag read at an infinite place would poison the physics of the whole level.
  if (!AllFinite(*records)) Fail("a record with a non-finite coordinate");
  for (bool pretty : {false, true}) {
    auto again = JsonHelper::FromJson(JsonHelper::ToJson(*records, pretty));
    if (!again || !SameBits(*records, *again)) Fail("records changed through a write and a read");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  junk::Log::SetMinLevel(junk::LogLevel::Error);
  junk::Log::SetSink([](junk::LogLevel, const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  if (auto text = ObjectSerialiser::DecodeString(bytes, &why)) {
    if (text->size() > bytes.size()) Fail("decoded text longer than the file");
    auto again = ObjectSerialiser::DecodeString(ObjectSerialiser::EncodeString(*text));
    if (!again || *again != *text) Fail("a decoded text does not survive a write and a read");
    CheckJson(*text);
  } else if (why.empty()) {
    Fail("DecodeString refused the bytes without a reason");
  }
  // The JSON reader on its own as well, so the fuzzer need not find a valid stream first.
  CheckJson(bytes);
  return 0;
}
