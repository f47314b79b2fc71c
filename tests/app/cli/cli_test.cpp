// Command-line parsing: GNU forms, values checked, clear errors.
#include <gtest/gtest.h>

#include "app/cli.h"

namespace junk::app {
namespace {

// Checks the command-line parser from outside, by handing ParseArgs lists of arguments and reading
// the returned options and error text. An empty error means the line was accepted, so tests of
// good input look at it as well as at the options. Bad lines go through tables with one row per
// case. The usage and version texts are checked apart from parsing, and the tests share no state.
TEST(CliTest, AcceptsBothValueForms) {
  ParseResult r = ParseArgs({"--headless", "--seed=42", "--level", "3", "--seconds=12.5", "--data-dir", "/tmp/x",
                             "--window=720x1280", "--report", "r.json", "--frag-scale", "16"});
  // Stops the test on a parse error, so dataDir is not dereferenced below after a failed parse.
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.seed, 42u);
  EXPECT_EQ(r.options.level, 3);
  EXPECT_DOUBLE_EQ(r.options.seconds, 12.5);
  EXPECT_EQ(*r.options.dataDir, "/tmp/x");
  EXPECT_EQ(r.options.windowWidth, 720);
  EXPECT_EQ(r.options.windowHeight, 1280);
  EXPECT_EQ(r.options.report, "r.json");
  EXPECT_EQ(r.options.fragScale, 16);
  EXPECT_EQ(ParseArgs({}).options.fragScale, 1);
}

TEST(CliTest, ScreenshotDefaultsToAFewFrames) {
  ParseResult r = ParseArgs({"--screenshot", "a.png"});
  ASSERT_EQ(r.error, "");
  // No --frames was given, so the count comes with --screenshot; --frames without --screenshot is
  // refused, as the table below shows.
  EXPECT_EQ(r.options.frames, 3);
}

TEST(CliTest, BadCommandLinesNameTheProblem) {
  // Errors are compared whole, so a change of wording in the parser needs the same change here.
  // '--seed -3' shows that text with a leading dash is still taken as the value and then refused,
  // while a bare '--seed' has none. '--report=' does have a value, an empty one, so its message
  // differs from that of a missing value. For --wear, an empty part between commas is looked up as
  // the id '', but a trailing comma gets its own message.
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--seed"}, "option '--seed' requires an argument"},
      {{"--seed", "-3"}, "invalid value '-3' for --seed: expected a non-negative whole number"},
      {{"--level", "0"}, "invalid value '0' for --level: expected a whole number from 1 to 100000"},
      {{"--level", "2x"}, "invalid value '2x' for --level: expected a whole number from 1 to 100000"},
      {{"--seconds", "nan"}, "invalid value 'nan' for --seconds: expected a positive number"},
      {{"--seconds", "0"}, "invalid value '0' for --seconds: expected a positive number"},
      {{"--window", "540"}, "invalid value '540' for --window: expected WIDTHxHEIGHT, each from 64 to 16384, such as 540x960"},
      {{"--headless=yes"}, "option '--headless' doesn't allow an argument"},
      {{"--frames", "5"}, "option '--frames' needs '--screenshot FILE'"},
      {{"--report="}, "invalid value '' for --report: expected a file name"},
      {{"--frag-scale", "0"}, "invalid value '0' for --frag-scale: expected a whole number from 1 to 64"},
      {{"--frag-scale=65"}, "invalid value '65' for --frag-scale: expected a whole number from 1 to 64"},
      {{"--frag-scale"}, "option '--frag-scale' requires an argument"},
      {{"--lang", "fr"}, "invalid value 'fr' for --lang: expected zh or en"},
      {{"--open-panel", "shop"},
       "invalid value 'shop' for --open-panel: expected settings, consent, consent2, review, material, skins, "
       "skins:torso or skins:pants"},
      {{"--show-display", "explode"},
       "invalid value 'explode' for --show-display: expected NAME or NAME:LANG, NAME one of bankrupt, fail, balance, "
       "notification, well_done, LANG zh or en"},
      {{"--show-display=fail:fr"},
       "invalid value 'fail:fr' for --show-display: expected NAME or NAME:LANG, NAME one of bankrupt, fail, balance, "
       "notification, well_done, LANG zh or en"},
      {{"--fps=1"}, "option '--fps' doesn't allow an argument"},
      {{"--wear", "head.top_hat"}, "invalid value 'head.top_hat' for --wear: no look 'head.top_hat' (head.*, torso.* or pants.* ids)"},
      {{"--wear=head.cap,,pants.camo"}, "invalid value 'head.cap,,pants.camo' for --wear: no look '' (head.*, torso.* or pants.* ids)"},
      {{"--wear=head.cap,"}, "invalid value 'head.cap,' for --wear: expected part ids separated by commas"},
      {{"--record="}, "invalid value '' for --record: expected a file name"},
      {{"--replay", "a.rec", "--record", "b.rec"}, "options '--record' and '--replay' cannot be used together"},
      {{"--replay", "a.rec", "--seed", "3"},
       "option '--seed' cannot be used with '--replay' (the recording sets the run)"},
      {{"--autoplay", "--replay=a.rec"},
       "option '--autoplay' cannot be used with '--replay' (the recording sets the run)"},
  };
  for (const Case& c : cases) {
    ParseResult r = ParseArgs(c.args);
    // Only the first argument is printed on failure, so rows that share a flag are told apart by
    // the expected text.
    EXPECT_EQ(r.error, c.error) << c.args[0];
  }
}

TEST(CliTest, DebugDisplaysTakeANameAndALanguage) {
  // An empty language means the name came without a ':LANG' suffix: 'balance:en' splits into
  // 'balance' and 'en', while 'bankrupt' leaves the language empty. The last row also has switches
  // after the value, which must not disturb it.
  struct Case {
    std::vector<std::string> args;
    std::string display, language;
  } cases[] = {{{"--show-display", "bankrupt"}, "bankrupt", ""},
               {{"--show-display=balance:en"}, "balance", "en"},
               {{"--show-display", "well_done:zh", "--fps", "--god-panel"}, "well_done", "zh"}};
  for (const Case& c : cases) {
    ParseResult r = ParseArgs(c.args);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.showDisplay, c.display);
    EXPECT_EQ(r.options.displayLanguage, c.language);
  }
  EXPECT_FALSE(ParseArgs({}).options.showFps);
  EXPECT_TRUE(ParseArgs({"--fps"}).options.showFps);
  EXPECT_TRUE(ParseArgs({"--god-panel"}).options.godPanel);
  const ParseResult wear = ParseArgs({"--wear", "head.cap,torso.vest,pants.shorts", "--carry-tile"});
  EXPECT_EQ(wear.error, "");
  // The commas are gone and the ids keep the order they were given in.
  EXPECT_EQ(wear.options.wear, (std::vector<std::string>{"head.cap", "torso.vest", "pants.shorts"}));
  EXPECT_TRUE(wear.options.carryTile);
}

TEST(CliTest, HelpListsEveryFlag) {
  std::string help = UsageText();
  // The list is kept by hand: a flag added to the parser is covered only once it is added here
  // too.
  for (const char* f : {"--headless", "--autoplay", "--data-dir", "--seed", "--level", "--levels", "--seconds",
                        "--frag-scale", "--report", "--screenshot", "--frames", "--window", "--lang",
                        "--open-panel", "--help", "--version", "--fps", "--god-panel", "--show-display", "--wear",
                        "--carry-tile", "--record", "--replay", "--frame-costs"})
    EXPECT_NE(help.find(f), std::string::npos) << f;
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(VersionText().rfind("junkyard ", 0), 0u);
}

}  // namespace
}  // namespace junk::app

namespace junk::app {
namespace {

// Every numeric flag reads its number the same way: the whole text, in range, finite.
TEST(CliTest, EveryNumberIsReadTheSameStrictWay) {
  // Limits come in pairs: 18446744073709551615 is the largest 64-bit unsigned number and the next
  // one overflows; level 100000 passes and 100001 is refused. An exponent is fine for --seconds,
  // so 1e3 passes, but not for --frag-scale, which takes whole numbers; 1e999 is too large for a
  // double.
  struct Case {
    const char* flag;
    const char* value;
    bool ok;
  } cases[] = {
      {"--seed", "18446744073709551615", true}, {"--seed", "18446744073709551616", false},
      {"--seed", "+5", false},                  {"--seed", " 5", false},
      {"--seed", "5 ", false},                  {"--seed", "0x10", false},
      {"--level", "100000", true},              {"--level", "100001", false},
      {"--level", "99999999999999999999", false}, {"--level", "-1", false},
      {"--level", "1.0", false},                {"--levels", "3", true},
      {"--levels", "3junk", false},             {"--frag-scale", "1e1", false},
      {"--frames", "10", true},                 {"--frames", "-10", false},
      {"--seconds", "12.5", true},              {"--seconds", "1e3", true},
      {"--seconds", " 12", false},              {"--seconds", "12s", false},
      {"--seconds", "0x10", false},             {"--seconds", "+12", false},
      {"--seconds", "inf", false},              {"--seconds", "-inf", false},
      {"--seconds", "NaN", false},              {"--seconds", "1e999", false},
      {"--seconds", "-5", false},               {"--seconds", "", false},
      {"--window", "64x64", true},              {"--window", "540x960x", false},
      {"--window", "+540x960", false},          {"--window", "540x 960", false},
      {"--window", "540x99999999999999999999", false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {c.flag, c.value};
    // --frames is refused without --screenshot, and that error would hide the result of reading
    // its number.
    if (std::string(c.flag) == "--frames") args.insert(args.end(), {"--screenshot", "a.png"});
    ParseResult r = ParseArgs(args);
    EXPECT_EQ(r.error.empty(), c.ok) << c.flag << " '" << c.value << "': " << r.error;
    if (!c.ok) {
      // Just the common beginning of the message is compared, since the expected form differs
      // between flags.
      EXPECT_NE(r.error.find(std::string("invalid value '") + c.value + "' for " + c.flag), std::string::npos)
          << r.error;
    }
  }
}

TEST(CliTest, AScreenshotIsNotTakenHeadless) {
  // Both orders and both value forms are tried, so the conflict must be found wherever --headless
  // stands on the line.
  for (auto args : {std::vector<std::string>{"--headless", "--screenshot", "a.png"},
                    std::vector<std::string>{"--screenshot=a.png", "--frames", "5", "--headless"}}) {
    ParseResult r = ParseArgs(args);
    EXPECT_NE(r.error.find("'--screenshot' renders a frame and cannot be used with '--headless'"), std::string::npos)
        << r.error;
  }
  // Shows that --headless causes the refusal: the same screenshot is fine without it.
  EXPECT_EQ(ParseArgs({"--screenshot", "a.png"}).error, "");
}

}  // namespace
}  // namespace junk::app
