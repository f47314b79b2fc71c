// The remote configuration: the key -> text values a service layer (or the cached
// "remote_config.json" in the data folder) delivers, and the rules that turn the three values
// the game reads ("priceCoeff", "UnlockRenovL", "CameraDist") into numbers.
#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace junk {

/// The values the game asks for, read from the remote texts (see RemoteValuesFrom).
struct RemoteValues {
  float priceCoeff = 1.f;         ///< sale-price coefficient handed to the merchant
  bool hasUnlock = true;          ///< false when "UnlockRenovL" has no "_": the start levels stay as they are
  int levelStartRenovation = 2;   ///< first level with a renovation stage
  int levelStartDecoration = 4;   ///< first level with a decoration stage
  int cameraDist = 10;            ///< the camera distance in tenths

  /// The player camera's distance offset: cameraDist x 0.1.
  float CameraDistance() const { return static_cast<float>(cameraDist) * 0.1f; }
};

/// One delivery of remote values: a JSON object of key -> text.
class RemoteConfig {
 public:
  /// The key and default text of each value the game reads.
  static constexpr const char* kPriceCoeffKey = "priceCoeff";
  static constexpr const char* kPriceCoeffDefault = "1";
  static constexpr const char* kUnlockKey = "UnlockRenovL";
  static constexpr const char* kUnlockDefault = "2_4";
  static constexpr const char* kCameraDistKey = "CameraDist";
  static constexpr const char* kCameraDistDefault = "10";
  /// The cached copy's name inside the data folder.
  static constexpr const char* kFileName = "remote_config.json";
  /// Cached files larger than this are refused (a handful of short texts fits in far less).
  static constexpr size_t kMaxFileBytes = 1u << 20;
  /// At most this many skip reasons are kept; the rest are only counted.
  static constexpr size_t kMaxSkipReasons = 16;

  /// The values of a JSON object of key -> text. Entries whose value is not a text are
  /// skipped, each with a reason in skipped(). nullopt with a reason in `error` when the text
  /// is not JSON or not an object.
  static std::optional<RemoteConfig> Parse(std::string_view json, std::string* error = nullptr);
  /// The cached copy at `path`: an empty config when the file is missing (quietly) or unusable
  /// (one logged line), so the game runs on its defaults either way.
  static RemoteConfig LoadOrEmpty(const std::string& path);

  /// The text of `key`, or `fallback` when the delivery has none.
  std::string Get(std::string_view key, std::string_view fallback) const;
  /// True when the delivery holds a text for `key`.
  bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
  /// Number of texts held.
  size_t size() const { return values_.size(); }
  /// Why entries were skipped, one line each (the first kMaxSkipReasons).
  const std::vector<std::string>& skipped() const { return skipped_; }
  /// How many entries were skipped in all.
  size_t skippedCount() const { return skippedCount_; }

  /// The three values the game reads, each from its text or its default.
  RemoteValues Values() const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
  std::vector<std::string> skipped_;
  size_t skippedCount_ = 0;
};

/// Number rules of the remote texts: the whole text, spaces around it aside, must be the
/// number. An optional "+" is accepted; decimals use "." whatever the device's language.
namespace RemoteText {
/// The decimal number of `text` ("1.5", "-2", "1e-3"), or nullopt ("1,5", "inf", "", "2x").
std::optional<float> Decimal(std::string_view text);
/// The int of `text` ("12", "-3"), or nullopt ("1.0", "2147483648", "", "x").
std::optional<int> Integer(std::string_view text);
}  // namespace RemoteText

/// "priceCoeff": its decimal number, 0 when unparsable.
float PriceCoeffFrom(std::string_view text);
/// "CameraDist": its integer, 0 when unparsable.
int CameraDistFrom(std::string_view text);
/// Applies "UnlockRenovL" to `values`: split at the first "_", the integer before it into
/// levelStartRenovation, the one after into levelStartDecoration (0 for an unparsable part).
/// Without "_" the levels are left as they are and hasUnlock is false.
void ApplyUnlockLevels(std::string_view text, RemoteValues& values);
/// The values of the three texts.
RemoteValues RemoteValuesFrom(std::string_view priceCoeff, std::string_view unlockRenovL, std::string_view cameraDist);

}  // namespace junk
