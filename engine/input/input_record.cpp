/*
 * Turns the calls backends make into Input into a text tape and plays such a tape back. The
 * recorder hooks Input's observer and appends each call with the current frameIndex; Write and
 * Parse carry the tape to text and back; the player feeds an entry once Input's frameIndex has
 * reached its tag. Both ends therefore count frames by the same counter. Entries must stay in
 * non-decreasing frame order, since Parse refuses anything else and the player walks them with a
 * single forward cursor.
 */
#include "engine/input/input_record.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace junk {

namespace {

struct KindName {
  InputEvent::Kind kind;
  const char* name;
};
// Shared by Write and Parse, so these words are part of the file format: renaming one makes
// existing tapes unreadable. A kind without a row here is written as "?", which Parse then
// refuses.
constexpr KindName kKinds[] = {
    {InputEvent::Kind::PointerDown, "down"}, {InputEvent::Kind::PointerUp, "up"},
    {InputEvent::Kind::PointerMove, "move"}, {InputEvent::Kind::Scroll, "scroll"},
    {InputEvent::Kind::Touch, "touch"},      {InputEvent::Kind::Key, "key"},
    {InputEvent::Kind::Stick, "stick"},      {InputEvent::Kind::Screen, "screen"},
    {InputEvent::Kind::Reset, "reset"},      {InputEvent::Kind::Pause, "pause"},
};

const char* NameOf(InputEvent::Kind k) {
  for (const KindName& n : kKinds)
    if (n.kind == k) return n.name;
  return "?";
}

std::string Float(float v) {
  char buf[32];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back exactly
  return ec == std::errc() ? std::string(buf, p) : "0";
}

// The whole word must be a number: "12x" fails, although out may already hold 12 by then, so
// callers must not use out after a false.
template <typename T>
bool Number(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Zero-padded to 16 digits because Parse insists on that length; the 17th byte holds the
// terminator.
std::string Hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// The 8 words include the leading "e". For example "e 12 down 0 270 480 0 0" is frame 12, button 0
// at (270, 480), phase Began, down false. On failure out may be half filled, and Parse drops it.
bool ParseEvent(const std::vector<std::string>& w, InputTape::Entry& out) {
  if (w.size() != 8) return false;
  bool kindKnown = false;
  for (const KindName& n : kKinds)
    if (w[2] == n.name) {
      out.event.kind = n.kind;
      kindKnown = true;
    }
  int phase = 0, down = 0;
  if (!kindKnown || !Number(w[1], out.frame) || !Number(w[3], out.event.code) || !Number(w[4], out.event.pos.x) ||
      !Number(w[5], out.event.pos.y) || !Number(w[6], phase) || !Number(w[7], down))
    return false;
  // Checked before the cast below, and for every kind, not just touches. Canceled has to remain
  // the last phase for this bound to hold.
  if (phase < 0 || phase > static_cast<int>(TouchPhase::Canceled) || (down != 0 && down != 1)) return false;
  if (out.event.kind == InputEvent::Kind::Key &&
      (out.event.code <= 0 || out.event.code >= static_cast<int>(Key::Count)))
    return false;
  out.event.phase = static_cast<TouchPhase>(phase);
  out.event.down = down == 1;
  return true;
}

}  // namespace

// Hashing two pieces in turn, passing the first result on as hash, equals hashing them joined;
// Write and Parse both depend on this to add the frame count after the body.
uint64_t Fnv1a64(std::string_view bytes, uint64_t hash) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Overwrites in place, so a field keeps its position in the file and Set never creates a duplicate
// name.
void InputTape::Set(const std::string& name, const std::string& value) {
  for (auto& [n, v] : header)
    if (n == name) {
      v = value;
      return;
    }
  header.emplace_back(name, value);
}

// The pointer leads into header, so adding a field can leave it dangling. If a parsed tape repeats
// a name, the first one wins.
const std::string* InputTape::Find(const std::string& name) const {
  for (const auto& [n, v] : header)
    if (n == name) return &v;
  return nullptr;
}

// The recorder never fills in frames, so its user must do so before writing; left at 0, Parse
// rejects a tape whose last event has a later frame.
std::string InputTape::Write() const {
  std::string out = std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
  // A field named "e" or "end" would be read back as a record instead of a header field.
  for (const auto& [n, v] : header) out += n + " " + v + "\n";
  for (const Entry& e : events) {
    out += "e " + std::to_string(e.frame) + " " + NameOf(e.event.kind) + " " + std::to_string(e.event.code) + " " +
           Float(e.event.pos.x) + " " + Float(e.event.pos.y) + " " + std::to_string(static_cast<int>(e.event.phase)) +
           " " + (e.event.down ? "1" : "0") + "\n";
  }
  // The hash is taken before out grows, so it covers all the lines above plus the digits of
  // frames, but not the word "end".
  out += "end " + std::to_string(frames) + " " + Hex(Fnv1a64(std::to_string(frames), Fnv1a64(out))) + "\n";
  return out;
}

std::optional<InputTape> InputTape::Parse(const std::string& text, std::string& error) {
  InputTape tape;
  const std::string magic = std::string(kMagic) + " ";
  if (text.rfind(magic, 0) != 0) {
    error = "it is not a junkyard input recording";
    return std::nullopt;
  }
  size_t pos = 0;
  bool first = true, ended = false;
  size_t lineNo = 1;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) break;  // a last line without its newline was cut short
    const std::string line = text.substr(pos, nl - pos);
    const size_t lineStart = pos;
    pos = nl + 1;
    if (ended) {
      error = "it has text after its end line";
      return std::nullopt;
    }
    if (first) {
      first = false;
      int version = 0;
      // The magic contains no newline and was matched at the start of the text, so the first line
      // is at least that long and substr cannot throw.
      if (!Number(line.substr(magic.size()), version)) {
        error = "its first line is not '" + std::string(kMagic) + " VERSION'";
        return std::nullopt;
      }
      if (version != kVersion) {
        error = "it is a recording of format version " + std::to_string(version) + "; this game reads version " +
                std::to_string(kVersion);
        return std::nullopt;
      }
      continue;
    }
    const std::vector<std::string> w = Words(line);
    ++lineNo;
    if (w.empty()) {
      error = "line " + std::to_string(lineNo) + " is empty";
      return std::nullopt;
    }
    if (w[0] == "e") {
      Entry e;
      // Equal frames are fine, as several calls can fall in one frame; only going backwards is
      // refused.
      if (!ParseEvent(w, e) || (!tape.events.empty() && e.frame < tape.events.back().frame)) {
        error = "line " + std::to_string(lineNo) + " is not a readable input event";
        return std::nullopt;
      }
      tape.events.push_back(e);
    } else if (w[0] == "end") {
      uint64_t sum = 0;
      if (w.size() != 3 || !Number(w[1], tape.frames) || w[2].size() != 16) {
        error = "its end line is damaged";
        return std::nullopt;
      }
      auto [p, ec] = std::from_chars(w[2].data(), w[2].data() + w[2].size(), sum, 16);
      // Hashes the count as the text that was read, not as the parsed number, so "007" does not
      // pass for "7".
      if (ec != std::errc() || sum != Fnv1a64(w[1], Fnv1a64(std::string_view(text).substr(0, lineStart)))) {
        error = "its checksum does not match its content (the file was changed or damaged)";
        return std::nullopt;
      }
      // Equality is allowed: after 3 frames have begun frameIndex is 3, so a call made then
      // carries tag 3 although frames 0 to 2 are all that ran.
      if (!tape.events.empty() && tape.events.back().frame > tape.frames) {
        error = "it has input events after its last frame";
        return std::nullopt;
      }
      ended = true;
    } else {
      const size_t sp = line.find(' ');
      if (sp == std::string::npos || sp == 0) {
        error = "line " + std::to_string(lineNo) + " is not a 'NAME VALUE' header field";
        return std::nullopt;
      }
      // Cut from the raw line rather than from the words, so spaces inside a value survive:
      // "window 540 960 160" gives the value "540 960 160".
      tape.header.emplace_back(line.substr(0, sp), line.substr(sp + 1));
    }
  }
  if (!ended) {
    error = "it ends before its end line (the recording was cut short)";
    return std::nullopt;
  }
  return tape;
}

// The observer holds this and replaces any earlier one, so an Input serves one recorder at a time
// and must outlive it.
InputRecorder::InputRecorder(Input& input) : input_(input) {
  input_.observer = [this](const InputEvent& e) {
    if (e.kind == InputEvent::Kind::Stick) {
      // Backends set the stick every frame; only a change is worth a line.
      if (e.pos == stick_) return;
      stick_ = e.pos;
    }
    // Without this, a stick at (1, 0) before and after a Reset would look unchanged and its second
    // call would be missing from the tape.
    if (e.kind == InputEvent::Kind::Reset) stick_ = Vec2(0, 0);
    tape_.events.push_back({input_.frameIndex(), e});
  };
}

InputRecorder::~InputRecorder() { input_.observer = nullptr; }

void InputRecorder::Pause(bool paused) {
  tape_.events.push_back({input_.frameIndex(), {InputEvent::Kind::Pause, 0, {}, TouchPhase::Began, paused}});
}

void InputPlayer::Play(InputTape tape) {
  engine().Get<Input>();  // made now, so that it runs after the player from the first frame on
  tape_ = std::move(tape);
  next_ = 0;
  playing_ = true;
  started_ = false;
}

void InputPlayer::BeginFrame() {
  if (!playing_) return;
  Input& in = engine().Get<Input>();
  if (!started_) {
    started_ = true;
    if (const std::string* w = tape_.Find("window")) {
      int width = 0, height = 0;
      float dpi = 0;
      std::istringstream s(*w);
      if (s >> width >> height >> dpi) in.SetScreenSize(width, height, dpi);
    }
  }
  // Input has not begun its own frame yet, so this is the number of the frame about to apply the
  // queue, matching the tag the recorder stored.
  const uint64_t frame = in.frameIndex();
  // Tags are absolute, not counted from Play; with <=, entries for frames already past are fed at
  // once instead of blocking the rest.
  while (next_ < tape_.events.size() && tape_.events[next_].frame <= frame) {
    const InputEvent& e = tape_.events[next_++].event;
    if (e.kind == InputEvent::Kind::Pause) engine().Pause(e.down);
    else in.Feed(e);
  }
}

}  // namespace junk
