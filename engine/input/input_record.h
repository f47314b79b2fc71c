// Recording and playing back what the backends feed Input.
//
// A tape is text, one record a line:
//   junkyard-input 1                       what the file is and its format version
//   <name> <value>                         header fields; the app decides which
//   e <frame> <kind> <code> <x> <y> <phase> <down>
//                                          one backend call, applied by frame <frame> (0: the first)
//   end <frames> <checksum>                how many frames the run stepped; FNV-1a 64 of all
//                                          before and of <frames>
// Numbers are written so that they read back to the same bits. Anything else (a missing end
// line, a wrong checksum, text after the end, an unknown kind) makes Parse refuse the file.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace junk {

struct InputTape {
  static constexpr int kVersion = 1;
  static constexpr const char* kMagic = "junkyard-input";

  struct Entry {
    uint64_t frame = 0;
    InputEvent event;
  };

  std::vector<std::pair<std::string, std::string>> header;
  std::vector<Entry> events;
  uint64_t frames = 0;

  /// Sets a header field (names are one word; values one line).
  void Set(const std::string& name, const std::string& value);
  /// A header field, or null.
  const std::string* Find(const std::string& name) const;

  std::string Write() const;
  /// The tape in `text`, or nullopt with `error` saying in a few words what is wrong with it.
  static std::optional<InputTape> Parse(const std::string& text, std::string& error);
};

/// FNV-1a 64 of `bytes`, continuing from `hash`.
uint64_t Fnv1a64(std::string_view bytes, uint64_t hash = 14695981039346656037ull);

/// Keeps every backend call into an Input, tagged with the frame that applies it. The stick
/// is kept only when it changes.
class InputRecorder {
 public:
  explicit InputRecorder(Input& input);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  InputTape& tape() { return tape_; }
  /// Keeps the app going to the background (or coming back), which Input does not see.
  void Pause(bool paused);

 private:
  Input& input_;
  InputTape tape_;
  Vec2 stick_{0, 0};
};

/// Plays a tape into the engine's Input: at each frame, before Input applies its queue, feeds
/// the calls recorded for that frame (a Pause pauses the engine). The screen size comes from
/// the "window" header field.
class InputPlayer : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;
  /// After the autoplay bot (-120), before Input (-100).
  int Order() const override { return -110; }
  void BeginFrame() override;

  void Play(InputTape tape);
  bool playing() const { return playing_; }
  /// The frames the tape was recorded over.
  uint64_t frames() const { return tape_.frames; }

 private:
  InputTape tape_;
  size_t next_ = 0;
  bool playing_ = false;
  bool started_ = false;
};

}  // namespace junk
