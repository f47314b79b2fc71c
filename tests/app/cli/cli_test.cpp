// Command-line parsing: GNU forms, values checked, clear errors.
#include <gtest/gtest.h>

#include "app/cli.h"

namespace junk::app {
namespace {

TEST(CliTest, AcceptsBothValueForms) {
  ParseResult r = ParseArgs({"--headless", "--seed=42", "--level", "3", "--seconds=12.5", "--data-dir", "/tmp/x",
                             "--window=720x1280", "--report", "r.json", "--frag-scale", "16"});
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
  EXPECT_EQ(r.options.frames, 3);
}

TEST(CliTest, BadCommandLinesNameTheProblem) {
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
  };
  for (const Case& c : cases) {
    ParseResult r = ParseArgs(c.args);
    EXPECT_EQ(r.error, c.error) << c.args[0];
  }
}

TEST(CliTest, HelpListsEveryFlag) {
  std::string help = UsageText();
  for (const char* f : {"--headless", "--autoplay", "--data-dir", "--seed", "--level", "--levels", "--seconds",
                        "--frag-scale", "--report", "--screenshot", "--frames", "--window", "--help", "--version"})
    EXPECT_NE(help.find(f), std::string::npos) << f;
  EXPECT_EQ(VersionText().rfind("junkyard ", 0), 0u);
}

}  // namespace
}  // namespace junk::app
