// Fuzzes the remote configuration reader: a delivery of key -> text values and the number
// rules of the three values the game reads.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "game/services/remote_config.h"

namespace {

using namespace junk;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_remote_config: %s\n", what);
  std::abort();
}

// The number rules on one text: they never throw, and a text that is an integer is a decimal too.
void CheckText(std::string_view text) {
  std::optional<int> i = RemoteText::Integer(text);
  std::optional<float> d = RemoteText::Decimal(text);
  if (i && !d) Fail("an integer text is not a decimal");
  RemoteValues v = RemoteValuesFrom(text, text, text);
  if (!std::isfinite(v.priceCoeff)) Fail("a non-finite price coefficient");
  if (v.hasUnlock != (text.find('_') != std::string_view::npos)) Fail("hasUnlock without an underscore");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  junk::Log::SetSink([](junk::LogLevel, const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckText(bytes);
  std::string why;
  std::optional<RemoteConfig> config = RemoteConfig::Parse(bytes, &why);
  if (!config) {
    if (why.empty()) Fail("Parse refused a delivery without a reason");
    return 0;
  }
  if (config->skipped().size() > RemoteConfig::kMaxSkipReasons) Fail("too many skip reasons kept");
  if (config->skipped().size() > config->skippedCount()) Fail("more skip reasons than skipped entries");
  RemoteValues v = config->Values();
  if (!std::isfinite(v.priceCoeff) || !std::isfinite(v.CameraDistance())) Fail("a non-finite value");
  for (const char* key : {RemoteConfig::kPriceCoeffKey, RemoteConfig::kUnlockKey, RemoteConfig::kCameraDistKey})
    CheckText(config->Get(key, ""));
  return 0;
}
