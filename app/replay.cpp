/*
 * Carries what a recorded run needs besides its input events. For a recording, ReadStartSave takes
 * a snapshot of the saved progress, and WriteRunHeader puts it on the tape with the build
 * identity, seed, screen, frame time and flags. For a replay, LoadReplay checks that header and
 * turns it back into Options and the snapshot, which WriteStartSave can lay down in a data folder.
 * The snapshot has to be read before play changes the save, or the replay would start from a later
 * state.
 */
#include "app/replay.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/store/files.h"
#include "engine/store/settings_store.h"
#include "game/prefabs/level_prefabs.h"
#include "game/services/remote_config.h"
#include "game/storage/frag_save.h"

namespace junk::app {

namespace fs = std::filesystem;

namespace {

// A recording is small: a long session is a few megabytes of events.
constexpr size_t kMaxRecordingBytes = 256u << 20;

// Used in both directions: ReadStartSave copies just these files, and WriteStartSave refuses a
// recording that names another.
const char* const kSaveFiles[] = {FragSaveLoad::kFileName, RemoteConfig::kFileName};

// Saved strings may hold any bytes (JSON text must be UTF-8): they travel as hex digits.
std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // The byte must be unsigned: as a signed char, 0xE9 would be negative and so would the table
  // index. 'A' (0x41) becomes "41".
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Undoes ToHex and accepts only the lowercase digits it writes. It throws on anything else, which
// WriteStartSave turns into an error text.
std::string FromHex(const std::string& hex) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw std::invalid_argument("a saved text is not hex digits");
  };
  // Must come before the loop, which reads the digits in pairs.
  if (hex.size() % 2) throw std::invalid_argument("a saved text is cut short");
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) out += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
  return out;
}

std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

// Joins the version with a hash over the content files. Changing, adding or renaming a file gives
// another identity; moving the whole folder does not, since only relative paths are hashed.
std::string BuildIdentity(const std::string& contentDir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(contentDir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  // Directory iteration has no fixed order, and the hash depends on order.
  std::sort(files.begin(), files.end());
  uint64_t hash = Fnv1a64("");
  for (const fs::path& f : files) {
    const std::string rel = fs::relative(f, contentDir, ec).generic_string();
    hash = Fnv1a64(rel, hash);
    // The zero byte marks where the name ends; without it, "ab" followed by "c" would hash like
    // "a" followed by "bc". The length is given because the literal alone would make an empty
    // view.
    hash = Fnv1a64(std::string_view("\0", 1), hash);
    hash = Fnv1a64(Files::ReadAll(f.string()).value_or(""), hash);
    hash = Fnv1a64(std::string_view("\0", 1), hash);
  }
#ifdef JUNK_VERSION
  const std::string version = JUNK_VERSION;
#else
  const std::string version = "unversioned";
#endif
  return version + " content " + Hex(hash);
}

// Returns "keys" as rows of hex name, type and value, and "files" as names mapped to hex text.
// Without a data folder both are empty, which stands for a fresh start.
nlohmann::json ReadStartSave(const std::string& dataDir) {
  nlohmann::json save = {{"keys", nlohmann::json::array()}, {"files", nlohmann::json::object()}};
  if (dataDir.empty()) return save;
  const std::string db = dataDir + "/settings.db";
  if (Files::Exists(db)) {
    SettingsStore store;
    if (store.OpenReadOnly(db)) {
      std::vector<std::string> keys = store.Keys();
      // Sorted so that the same save gives the same recorded text.
      std::sort(keys.begin(), keys.end());
      for (const std::string& k : keys) {
        switch (store.TypeOf(k)) {
          case SettingsStore::Type::Int: save["keys"].push_back({ToHex(k), "int", store.GetInt(k)}); break;
          case SettingsStore::Type::Float: save["keys"].push_back({ToHex(k), "float", store.GetFloat(k)}); break;
          case SettingsStore::Type::String: save["keys"].push_back({ToHex(k), "string", ToHex(store.GetString(k))}); break;
        }
      }
    }
  }
  for (const char* name : kSaveFiles) {
    std::string why;
    // A file that cannot be read is left out, and the reason is dropped.
    if (auto text = Files::ReadAll(dataDir + "/" + name, Files::kDefaultMaxBytes, &why)) save["files"][name] = ToHex(*text);
  }
  return save;
}

// Stops at the first failure and leaves what it has already written, so the folder may be half
// filled when this returns false.
bool WriteStartSave(const nlohmann::json& save, const std::string& dataDir, std::string& error) {
  try {
    // With no keys recorded, no settings store is opened here at all.
    if (!save.at("keys").empty()) {
      SettingsStore store;
      if (!store.Open(dataDir + "/settings.db")) {
        error = "cannot make the settings store in '" + dataDir + "'";
        return false;
      }
      for (const auto& row : save.at("keys")) {
        const std::string key = FromHex(row.at(0).get<std::string>());
        const std::string type = row.at(1).get<std::string>();
        if (type == "int") store.SetInt(key, row.at(2).get<int>());
        else if (type == "float") store.SetFloat(key, row.at(2).get<float>());
        else if (type == "string") store.SetString(key, FromHex(row.at(2).get<std::string>()));
        else throw std::invalid_argument("unknown key type '" + type + "'");
      }
      if (!store.Flush()) {
        error = "cannot write the settings store in '" + dataDir + "'";
        return false;
      }
    }
    for (const auto& [name, text] : save.at("files").items()) {
      if (std::find_if(std::begin(kSaveFiles), std::end(kSaveFiles), [&](const char* n) { return name == n; }) ==
          std::end(kSaveFiles))
        throw std::invalid_argument("unknown file '" + name + "'");
      if (!Files::WriteAtomic(dataDir + "/" + name, FromHex(text.get<std::string>()))) {
        error = "cannot write '" + name + "' in '" + dataDir + "'";
        return false;
      }
    }
  } catch (const std::exception& e) {
    // Missing fields, wrong JSON types, bad hex and unknown names all end up here.
    error = std::string("its saved progress is damaged: ") + e.what();
    return false;
  }
  return true;
}

// Writes the six fields that LoadReplay insists on, so the two have to change together.
void WriteRunHeader(InputTape& tape, const Options& o, const nlohmann::json& startSave, int screenWidth,
                    int screenHeight, float screenDpi) {
  tape.Set("build", BuildIdentity(o.contentDir));
  tape.Set("seed", std::to_string(o.seed));
  char window[64];
  // Nine significant digits are enough to bring any float back exactly.
  std::snprintf(window, sizeof window, "%d %d %.9g", screenWidth, screenHeight, static_cast<double>(screenDpi));
  tape.Set("window", window);
  char dt[32];
  // Hexadecimal floating point loses no bits, which the exact comparison in LoadReplay relies on.
  std::snprintf(dt, sizeof dt, "%a", static_cast<double>(kFixedFrameTime));
  tape.Set("frame_time", dt);
  // Everything on the command line that changes what the game does; not where it keeps things.
  const nlohmann::json flags = {
      {"autoplay", o.autoplay},       {"level", o.level},
      {"levels", o.levels},           {"seconds", o.seconds},
      {"frag_scale", o.fragScale},    {"lang", o.language},
      {"open_panel", o.openPanel},    {"fps", o.showFps},
      {"god_panel", o.godPanel},      {"show_display", o.showDisplay},
      {"display_lang", o.displayLanguage},
  };
  tape.Set("flags", flags.dump());
  tape.Set("save", startSave.dump());
}

// The caller's opts must already hold the content folder, since the build check hashes it. On
// failure opts and tape stay as they were, but startSave may have been overwritten.
bool LoadReplay(const std::string& path, Options& opts, InputTape& tape, nlohmann::json& startSave,
                std::string& error) {
  auto fail = [&](const std::string& why) {
    error = "cannot replay '" + path + "': " + why;
    return false;
  };
  std::string why;
  std::optional<std::string> text = Files::ReadAll(path, kMaxRecordingBytes, &why);
  if (!text) return fail(why);
  std::optional<InputTape> parsed = InputTape::Parse(*text, why);
  if (!parsed) return fail(why);
  const std::string here = BuildIdentity(opts.contentDir);
  // Finding all the fields first is what lets the code below dereference Find without a test.
  for (const char* field : {"build", "seed", "window", "frame_time", "flags", "save"})
    if (!parsed->Find(field)) return fail(std::string("its header has no '") + field + "' field");
  if (*parsed->Find("build") != here)
    return fail("it was recorded by another build (" + *parsed->Find("build") + "; this is " + here + ")");
  try {
    // Works on a copy, so settings the header does not carry, such as the report path, keep the
    // caller's values.
    Options o = opts;
    o.seed = std::stoull(*parsed->Find("seed"));
    double dt = std::stod(*parsed->Find("frame_time"));
    if (static_cast<float>(dt) != kFixedFrameTime) return fail("it was recorded at another frame time");
    int w = 0, h = 0;
    if (std::sscanf(parsed->Find("window")->c_str(), "%d %d", &w, &h) != 2 || w < 64 || h < 64 || w > 16384 ||
        h > 16384)
      return fail("its window size is damaged");
    // A window run's size arrives as its first screen event; a window replay opens at it.
    for (const InputTape::Entry& e : parsed->events)
      if (e.event.kind == InputEvent::Kind::Screen) {
        // A screen event carries the width in code and the height in pos.x. Only the first one
        // counts, and it is clamped, whereas a header size out of range is refused.
        w = std::clamp(e.event.code, 64, 16384);
        h = std::clamp(static_cast<int>(e.event.pos.x), 64, 16384);
        break;
      }
    o.windowWidth = w;
    o.windowHeight = h;
    const nlohmann::json flags = nlohmann::json::parse(*parsed->Find("flags"));
    o.autoplay = flags.at("autoplay").get<bool>();
    o.level = flags.at("level").get<int>();
    o.levels = flags.at("levels").get<int>();
    o.seconds = flags.at("seconds").get<double>();
    o.fragScale = flags.at("frag_scale").get<int>();
    o.language = flags.at("lang").get<std::string>();
    o.openPanel = flags.at("open_panel").get<std::string>();
    o.showFps = flags.at("fps").get<bool>();
    o.godPanel = flags.at("god_panel").get<bool>();
    o.showDisplay = flags.at("show_display").get<std::string>();
    o.displayLanguage = flags.at("display_lang").get<std::string>();
    // Level, levels and seconds may be 0 here, though not on the command line: that is what gets
    // recorded when the flag was not given.
    if (o.level < 0 || o.level > 100000 || o.levels < 0 || o.levels > 100000 || !(o.seconds >= 0) || o.fragScale < 1 ||
        o.fragScale > prefabs::FragScale::kMax)
      return fail("its flags are out of range");
    startSave = nlohmann::json::parse(*parsed->Find("save"));
    // Only the outer shape is checked; WriteStartSave checks the rows and files themselves.
    if (!startSave.is_object() || !startSave.contains("keys") || !startSave.contains("files"))
      return fail("its saved progress is damaged");
    opts = o;
  } catch (const std::exception& e) {
    return fail(std::string("its header is damaged (") + e.what() + ")");
  }
  tape = std::move(*parsed);
  return true;
}

// An empty answer means the folder can be used; one that does not exist yet is fine.
std::string ReplayFolderProblem(const std::string& dir) {
  std::error_code ec;
  const fs::file_status st = fs::status(dir, ec);
  if (!fs::exists(st)) return "";
  if (!fs::is_directory(st)) return "it is not a folder";
  // A folder whose contents cannot be listed is refused as well.
  if (!fs::is_empty(dir, ec) || ec)
    return "it is not empty (a replay plays into a new or empty folder, so that it cannot overwrite saved progress)";
  return "";
}

}  // namespace junk::app
