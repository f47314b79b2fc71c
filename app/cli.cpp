/*
 * Turns the words of the command line into an Options value or a single error message. A static
 * table pairs each flag name with a function that checks the flag's text and stores it. ParseArgs
 * looks every argument up in that table, lets the matching entry write into the result, and stops
 * at the first failure. Once all the words are read, it checks the combinations that no entry can
 * judge alone. The usage and version texts are built here as well and are left to the caller to
 * print.
 */
#include "app/cli.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <type_traits>

#include "app/wear_flag.h"
#include "game/prefabs/level_prefabs.h"
#include "game/ui/god_panel.h"

namespace junk::app {

namespace {

// Every number of the command line is read here: the whole text is the number (no spaces, no
// '+', no hex, nothing after it), it fits its type and its range, and a real number is finite.
template <typename T>
bool ParseNumber(const std::string& s, T min, T max, T& out) {
  T v{};
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars reports where it stopped, which is how trailing text is caught: "12x" parses as 12
  // with p left at the 'x', so it is refused.
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return false;
  // from_chars accepts "inf" and "nan" for a real type. A NaN would also slip through the range
  // test below, since both of its comparisons come out false.
  if constexpr (std::is_floating_point_v<T>)
    if (!std::isfinite(v)) return false;
  if (v < min || v > max) return false;
  // Written only after every test has passed, so a refused text leaves the caller's value as it
  // was.
  out = v;
  return true;
}

// Reads at long long width, so that a value too big for an int is still compared with the limits
// before anyone narrows it.
bool ParseInt(const std::string& s, long long min, long long max, long long& out) {
  return ParseNumber<long long>(s, min, max, out);
}

// One row of the flag table. The name is compared with the whole argument, dashes included. When
// takesValue is false, apply still gets a string, but an empty one that it can ignore.
struct Flag {
  const char* name;
  bool takesValue;
  // Returns an empty string on success, else why the value is wrong.
  std::function<std::string(Options&, const std::string&)> apply;
};

// Shared by the flags stored in an int. The cast loses nothing only while min and max themselves
// fit in an int, as the 1 to 100000 of --level do. On failure out keeps its default and the
// returned text names the range.
std::string IntFlag(const std::string& v, long long min, long long max, int& out) {
  long long n;
  if (!ParseInt(v, min, max, n))
    return "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  out = static_cast<int>(n);
  return {};
}

// Built on the first call and kept until the program ends, so ParseArgs may hold pointers into it.
// The usage text is a separate literal and does not follow changes made here.
const std::vector<Flag>& Flags() {
  static const std::vector<Flag> flags = {
      {"--headless", false, [](Options& o, const std::string&) { o.headless = true; return std::string(); }},
      {"--autoplay", false, [](Options& o, const std::string&) { o.autoplay = true; return std::string(); }},
      {"--demo", false, [](Options& o, const std::string&) { o.demo = true; return std::string(); }},
      {"--help", false, [](Options& o, const std::string&) { o.help = true; return std::string(); }},
      {"--version", false, [](Options& o, const std::string&) { o.version = true; return std::string(); }},
      {"--data-dir", true,
       [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("expected a folder");
         o.dataDir = v;
         return std::string();
       }},
      {"--content-dir", true,
       [](Options& o, const std::string& v) {
         // Unlike dataDir, which is an optional, contentDir marks "not given" by being empty, so
         // an empty value has to be refused here.
         if (v.empty()) return std::string("expected a folder");
         o.contentDir = v;
         return std::string();
       }},
      {"--seed", true,
       [](Options& o, const std::string& v) {
         uint64_t n = 0;
         // The full unsigned 64-bit range is allowed. A minus sign is no part of an unsigned
         // number for from_chars, so "-1" fails instead of wrapping round.
         if (!ParseNumber<uint64_t>(v, 0, UINT64_MAX, n)) return std::string("expected a non-negative whole number");
         o.seed = n;
         return std::string();
       }},
      {"--level", true, [](Options& o, const std::string& v) { return IntFlag(v, 1, 100000, o.level); }},
      {"--levels", true, [](Options& o, const std::string& v) { return IntFlag(v, 1, 100000, o.levels); }},
      {"--frag-scale", true,
       [](Options& o, const std::string& v) { return IntFlag(v, 1, prefabs::FragScale::kMax, o.fragScale); }},
      {"--frames", true, [](Options& o, const std::string& v) { return IntFlag(v, 1, 10000000, o.frames); }},
      {"--seconds", true,
       [](Options& o, const std::string& v) {
         double n = 0;
         // Zero lies inside the range given to ParseNumber and is refused separately: in Options,
         // 0 seconds means no limit, the opposite of what a typed 0 would suggest.
         if (!ParseNumber<double>(v, 0, std::numeric_limits<double>::max(), n) || n <= 0)
           return std::string("expected a positive number");
         o.seconds = n;
         return std::string();
       }},
      {"--report", true,
       [](Options& o, const std::string& v) {
         // An empty path in Options means no report, so accepting "--report=" would quietly drop
         // the request.
         if (v.empty()) return std::string("expected a file name");
         o.report = v;
         return std::string();
       }},
      {"--screenshot", true,
       [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("expected a file name");
         o.screenshot = v;
         return std::string();
       }},
      {"--lang", true,
       [](Options& o, const std::string& v) {
         if (v != "zh" && v != "en") return std::string("expected zh or en");
         o.language = v;
         return std::string();
       }},
      {"--open-panel", true,
       [](Options& o, const std::string& v) {
         // The names are matched whole and listed again in the message below, so a new panel has
         // to be added in both places.
         if (v != "settings" && v != "consent" && v != "consent2" && v != "review" && v != "material" &&
             v != "skins" && v != "skins:torso" && v != "skins:pants")
           return std::string(
               "expected settings, consent, consent2, review, material, skins, skins:torso or skins:pants");
         o.openPanel = v;
          return std::string();
        }},
      {"--fps", false, [](Options& o, const std::string&) { o.showFps = true; return std::string(); }},
      {"--god-panel", false, [](Options& o, const std::string&) { o.godPanel = true; return std::string(); }},
      {"--wear", true, [](Options& o, const std::string& v) { return ParseWearList(v, o.wear); }},
      {"--carry-tile", false, [](Options& o, const std::string&) { o.carryTile = true; return std::string(); }},
      {"--show-display", true,
       [](Options& o, const std::string& v) {
         // Splits at the first colon: "fail:en" gives the name "fail" and the language "en".
         // Without a colon, substr takes the whole text as the name.
         const size_t colon = v.find(':');
         const std::string name = v.substr(0, colon);
         const std::string lang = colon == std::string::npos ? "" : v.substr(colon + 1);
         bool known = false;
         std::string names;
         // The loop runs on after a match because it also collects the names for the error
         // message.
         for (const std::string& n : GodPanel::DisplayNames()) {
           known = known || n == name;
           names += (names.empty() ? "" : ", ") + n;
         }
         // A colon promises a language, so "fail:" is refused, while plain "fail" passes and
         // leaves displayLanguage empty, meaning as saved.
         if (!known || (colon != std::string::npos && lang != "zh" && lang != "en"))
           return "expected NAME or NAME:LANG, NAME one of " + names + ", LANG zh or en";
         o.showDisplay = name;
         o.displayLanguage = lang;
         return std::string();
       }},
      {"--record", true,
       [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("expected a file name");
         o.record = v;
         return std::string();
       }},
      {"--replay", true,
       [](Options& o, const std::string& v) {
         // ParseArgs tests record and replay for emptiness to see whether they were asked for, so
         // an accepted empty name would skip its checks on them.
         if (v.empty()) return std::string("expected a file name");
         o.replay = v;
         return std::string();
       }},
      {"--frame-costs", true,
       [](Options& o, const std::string& v) {
         if (v.empty()) return std::string("expected a file name");
         o.frameCosts = v;
         return std::string();
       }},
      {"--window", true,
       [](Options& o, const std::string& v) {
         // Splits at the first x of either case: "540x960" gives 540 and 960. In "540x960x2" the
         // second part is "960x2", which ParseInt refuses.
         size_t x = v.find_first_of("xX");
         long long w, h;
         // The order of the tests matters: with no x found, x + 1 would wrap to 0, and w and h
         // hold a value only once both calls have succeeded.
         if (x == std::string::npos || !ParseInt(v.substr(0, x), 64, 16384, w) ||
             !ParseInt(v.substr(x + 1), 64, 16384, h))
           return std::string("expected WIDTHxHEIGHT, each from 64 to 16384, such as 540x960");
         o.windowWidth = static_cast<int>(w);
         o.windowHeight = static_cast<int>(h);
         return std::string();
       }},
  };
  return flags;
}

}  // namespace

// Reads the words from left to right, then checks them together. When error is set, options may be
// half filled and should not be used. For a flag that stores a single value, the last one given
// wins: "--seed 1 --seed 2" leaves 2. --help does not end the reading, so a wrong word after it is
// still an error.
ParseResult ParseArgs(const std::vector<std::string>& args) {
  ParseResult r;
  // The names actually typed. The options alone cannot tell, since "--seed 1" leaves the same
  // value as no --seed at all.
  std::vector<std::string> given;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool inlineValue = false;
    if (arg.rfind("--", 0) == 0) {
      // Cuts at the first '=', so the value may contain more of them: "--report=a=b" gives the
      // value "a=b".
      size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
        inlineValue = true;
      }
    }
    const Flag* flag = nullptr;
    // Only the full name matches; a shortened form such as "--head" is an unrecognized option.
    for (const Flag& f : Flags())
      if (arg == f.name) flag = &f;
    if (!flag) {
      // Quotes args[i] rather than arg, because arg has already lost its "=value" part.
      r.error = arg.rfind("-", 0) == 0 ? "unrecognized option '" + args[i] + "'"
                                       : "unexpected argument '" + args[i] + "'";
      return r;
    }
    if (!flag->takesValue) {
      // Tests inlineValue rather than the value, so "--fps=" is refused too, although its value is
      // empty.
      if (inlineValue) {
        r.error = "option '" + arg + "' doesn't allow an argument";
        return r;
      }
    } else if (!inlineValue) {
      if (i + 1 >= args.size()) {
        r.error = "option '" + arg + "' requires an argument";
        return r;
      }
      // Takes the next word whatever it looks like, and the increment keeps the loop from reading
      // it again as a flag: "--report --fps" names a file "--fps".
      value = args[++i];
    }
    given.push_back(flag->name);
    // An entry writes straight into r.options, so a later flag acts on what the earlier ones have
    // left there.
    std::string why = flag->apply(r.options, value);
    if (!why.empty()) {
      r.error = "invalid value '" + value + "' for " + arg + ": " + why;
      return r;
    }
  }
  // Runs after the loop so that the order of the flags does not matter: "--seed 5 --replay f" and
  // "--replay f --seed 5" are both refused. LoadReplay later fills these settings from the file,
  // which would silently override anything typed here.
  if (!r.options.replay.empty()) {
    if (!r.options.record.empty()) {
      r.error = "options '--record' and '--replay' cannot be used together";
      return r;
    }
    // The run's own flags come from the recording.
    for (const char* f : {"--autoplay", "--seed", "--level", "--levels", "--seconds", "--frag-scale", "--lang",
                          "--open-panel", "--fps", "--god-panel", "--show-display", "--window",
                          "--demo"})
      if (std::find(given.begin(), given.end(), f) != given.end()) {
        r.error = std::string("option '") + f + "' cannot be used with '--replay' (the recording sets the run)";
        return r;
      }
  }
  // Zero can only mean that --frames was not given, since its smallest accepted value is 1.
  if (!r.options.screenshot.empty() && r.options.frames == 0) r.options.frames = 3;
  if (r.options.headless && !r.options.screenshot.empty()) {
    // A screenshot is a rendered frame; without a display it is rendered offscreen anyway.
    r.error = "option '--screenshot' renders a frame and cannot be used with '--headless' (drop '--headless': "
              "without a display the screenshot is rendered offscreen)";
    return r;
  }
  // Catches --frames typed on its own: the default of 3 above is set only together with a
  // screenshot, so it cannot trigger this.
  if (r.options.frames > 0 && r.options.screenshot.empty()) {
    r.error = "option '--frames' needs '--screenshot FILE'";
    return r;
  }
  return r;
}

// The raw literal is printed exactly as laid out, line breaks included. Defaults and limits such
// as 540x960, 3 frames and 1 to 64 are typed in by hand and have to be kept in step with Options
// and the flag table.
std::string UsageText() {
  return R"(Usage: junkyard [OPTION]...
Scrape junk cars, sell the frags, upgrade, and move on level by level.

Without a display (or with --headless) the game runs without a window.

  --headless            run without a window, as fast as the machine allows
  --autoplay            let the bot play through the same joystick input a finger gives
  --data-dir DIR        keep saved progress in DIR (default $XDG_DATA_HOME/junkyard)
  --content-dir DIR     read scenes and tuning from DIR (default: the installed content)
  --seed S              seed of the random generator (default 1)
  --level N             play level N, skipping the road map. From the saved level on
                        it is saved as usual (a level above the saved one becomes the
                        saved level); below it, it is a replay that saves nothing
  --levels N            stop after passing N levels
  --seconds S           stop after S simulated seconds
  --frag-scale N        park wrecks outside each yard's fence until it holds N times
                        its frags, N from 1 to 64 (for benchmarks)
  --report FILE         write a JSON report of the run to FILE
  --screenshot FILE     render, write a PNG of the window to FILE and exit (not with
                        --headless; without a display it renders offscreen)
  --frames N            frames to render before the screenshot (default 3)
  --window WxH          window size in pixels (default 540x960)
  --demo                show the renderer's demo scene over the game (window only)
  --lang zh|en          play in Chinese or English this run (default: the language
                        chosen in the settings, else the system's)
  --open-panel NAME     open a panel on the first frame, for screenshots: settings,
                        consent (page 1), consent2 (page 2), review, material
                        (the material choice, once the level is up), skins (its
                        head tab), skins:torso or skins:pants
  --fps                 show the frame rate from the start (F2 shows or hides it)
  --god-panel           open the debug panel from the start (F3 opens or closes it)
  --wear IDS            dress the player in these looks, e.g. head.cap,torso.vest,pants.shorts
  --carry-tile          the player carries a tile throughout (for looking at the pose)
  --show-display NAME[:LANG]
                        a moment into the level open a display: bankrupt, fail,
                        balance, notification or well_done; LANG zh or en switches
                        the language first (for looking at the displays)
  --record FILE         record the run into FILE: its seed, flags, starting save and
                        every input (a finger's, the keyboard's, the gamepad's or the
                        bot's), stepping fixed frames of 1/60 s also in a window
  --replay FILE         play FILE back, headless or in a window, on the build and content
                        it was recorded with; it ends as the recorded run did. It plays
                        into a fresh temporary folder, removed afterwards, unless
                        --data-dir names a new or empty folder to keep the result in
  --frame-costs FILE    write what each frame cost (microseconds, one a line) to FILE
  --help                display this help and exit
  --version             output version information and exit

A data folder is used by one game at a time. One that can be read but not written is
played from without saving; without any usable folder the game keeps its progress in
memory only.

Exit status: 0 on success, 1 on a runtime failure, 2 on a bad command line or a
recording that cannot be replayed, 3 when another game is running on the data folder,
4 when progress could not be saved (the files keep the last good save).
)";
}

// Ends in a newline because main prints it with fputs, which adds none. A build without
// JUNK_VERSION gives the bare name.
std::string VersionText() {
#ifdef JUNK_VERSION
  return std::string("junkyard ") + JUNK_VERSION + "\n";
#else
  return "junkyard\n";
#endif
}

}  // namespace junk::app
