// The district themes: reading themes.json with its fallbacks, giving a loaded scene its
// palette, and the shipped levels naming the theme of their district.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/gfx/light.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/render_settings.h"
#include "engine/store/files.h"
#include "game/bootstrap.h"
#include "game/levels/yard_theme.h"
#include "tests/support/probe.h"

namespace junk::test {
namespace {

// Follows a district theme from JSON text to the look of a yard: parsed from strings, applied to a
// small scene built by hand, and loaded with the shipped content in a running game. YardThemes has
// to be filled by Parse or LoadFile before its palettes mean anything beyond the built-in look.
// Palettes are then fetched by name and compared with what ends up in the render settings, sun,
// camera and ground. The fixture collects log lines from Warning upwards, which tells a silent
// fallback from a reported one. SameColor allows a difference below 0.001 in red, green and blue
// and ignores alpha.
bool SameColor(const Color& a, const Color& b) {
  return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f;
}

class YardThemesTest : public EngineTest {
 protected:
  void SetUp() override {
    // The sink writes into this fixture, so it must not stay installed after the test.
    old = Log::SetSink([this](LogLevel l, const std::string& line) {
      if (l >= LogLevel::Warning) lines.push_back(line);
    });
  }
  void TearDown() override {
    // Restored before the engine goes down, so that anything logged during shutdown no longer
    // reaches the fixture.
    Log::SetSink(old);
    EngineTest::TearDown();
  }
  YardThemes& Themes() { return E().Get<YardThemes>(); }
  // Matches any part of a line, so a test quotes only the words that matter.
  bool Logged(const std::string& part) const {
    for (const std::string& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  Log::Sink old;
  std::vector<std::string> lines;
};

// Each theme leaves fields out on purpose: seaside has no rim or light, industrial no sky or fog.
// Those gaps show what a missing field turns into.
constexpr const char* kTwoThemes = R"({
  "default": "seaside",
  "themes": {
    "seaside": {"ground": "#dcc9a0", "sky": "#8fd0ea", "fog": "#bfe4f2", "fogStart": 30, "fogEnd": 60},
    "industrial": {"ground": "#a39e94", "light": "#ffe2bc", "lightIntensity": 0.5, "rim": "#ff0000"}
  }
})";

TEST_F(YardThemesTest, ReadsThemesAndFallsBackToTheDefaultForUnknownNames) {
  ASSERT_TRUE(Themes().Parse(kTwoThemes, "themes.json"));
  EXPECT_EQ(Themes().defaultTheme(), "seaside");
  // The file writes #rrggbb while Hex takes rrggbbaa, hence the ff for full alpha at the end.
  EXPECT_TRUE(SameColor(Themes().Palette("industrial").ground, Color::Hex(0xa39e94ff)));
  EXPECT_FLOAT_EQ(Themes().Palette("industrial").lightIntensity, 0.5f);
  EXPECT_FLOAT_EQ(Themes().Palette("seaside").fogEnd, 60.f);
  // A field a theme leaves out keeps the built-in value.
  EXPECT_TRUE(SameColor(Themes().Palette("seaside").rim, YardPalette{}.rim));
  // An unknown name gets the palette of "seaside", the file's default, not the built-in one.
  EXPECT_TRUE(SameColor(Themes().Palette("no such theme").ground, Color::Hex(0xdcc9a0ff)));
  // Neither a missing field nor looking up an unknown name with Palette logs anything; Apply,
  // tested further down, does report an unknown name.
  EXPECT_TRUE(lines.empty());
}

TEST_F(YardThemesTest, BadFilesAndFieldsAreReportedAndKeepTheBuiltInLook) {
  struct Case {
    const char* text;
    // False only when the text as a whole cannot be used. One bad field or theme gives a warning
    // and the rest is still taken.
    bool accepted;
    const char* logged;  // part of the warning
  };
  // The first two rows are refused outright, the other six are accepted with a warning. "#12345z"
  // has the right length and fails only on its last digit.
  const Case cases[] = {
      {"not json", false, "not a JSON object"},
      {R"({"themes": []})", false, "not a JSON object with a \"themes\" object"},
      {R"({"themes": {"a": {"ground": "green"}}})", true, "themes.a.ground: not a colour"},
      {R"({"themes": {"a": {"ground": "#12345z"}}})", true, "themes.a.ground: not a colour"},
      {R"({"themes": {"a": {"fogStart": "far"}}})", true, "themes.a.fogStart: not a number"},
      {R"({"themes": {"a": {"fogStart": 80, "fogEnd": 40}}})", true, "fogEnd must lie beyond fogStart"},
      {R"({"themes": {"a": 3}})", true, "themes.a: not an object"},
      {R"({"default": "b", "themes": {"a": {}}})", true, "the default theme \"b\" is not among the themes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this, a warning from an earlier row could satisfy the check for a later one.
    lines.clear();
    // A new engine for each row starts with no themes, so nothing parsed earlier can fill a gap.
    Engine fresh;
    YardThemes& themes = fresh.Get<YardThemes>();
    EXPECT_EQ(themes.Parse(c.text, "themes.json"), c.accepted);
    EXPECT_TRUE(Logged(c.logged)) << (lines.empty() ? "nothing logged" : lines.front());
    // Whatever was wrong, every palette asked for is a usable one.
    const YardPalette& p = themes.Palette("a");
    EXPECT_TRUE(SameColor(p.ground, YardPalette{}.ground));
    // Matters most for the row with fogStart 80 and fogEnd 40: taken as written, the fog would end
    // before it starts.
    EXPECT_LT(p.fogStart, p.fogEnd);
  }
}

TEST_F(YardThemesTest, ApplyingAThemeSetsTheWorldsLookAndColoursTheGroundOnce) {
  ASSERT_TRUE(Themes().Parse(kTwoThemes, "themes.json"));
  // Camera and sun are made before the Yard scene exists, so Apply has to find them outside the
  // scene it is given.
  GameObject* camGo = Make("Main Camera");
  camGo->setTag("MainCamera");
  Camera* cam = camGo->AddComponent<Camera>();
  Light* sun = Make("Sun")->AddComponent<Light>();
  Scene& scene = *E().scenes().CreateScene("Yard");
  // Made active before Ground is created, so that Ground belongs to the scene handed to Apply.
  E().scenes().SetActiveScene(&scene);
  GameObject* ground = E().CreateObject("Ground");
  auto slabMat = Material::Create("ground", Color::White());
  auto* slab = E().CreateObject("Slab", &ground->transform())->AddComponent<MeshRenderer>(MeshKind::Box, slabMat);
  // The fence hangs under Ground like the slab but must stay white: being a child of Ground is not
  // enough to be coloured.
  auto* fence = E().CreateObject("Fence", &ground->transform())
                    ->AddComponent<MeshRenderer>(MeshKind::Box, Material::Create("fence", Color::White()));

  // Applied twice to show that nothing is added or tinted a second time.
  for (int i = 0; i < 2; ++i) Themes().Apply("industrial", &scene);

  const YardPalette& p = Themes().Palette("industrial");
  const RenderSettings& rs = E().Get<RenderSettings>();
  EXPECT_TRUE(rs.fog);
  EXPECT_TRUE(SameColor(rs.rimColor, Color::Hex(0xff0000ff)));
  // Industrial names no ambient colour, so the expected value comes from the palette, not from a
  // number written here.
  EXPECT_TRUE(SameColor(rs.ambientGroundLight, p.ambientGround));
  EXPECT_EQ(rs.highlights.size(), 2u) << "loose frags, and plates within a tool's reach";
  EXPECT_TRUE(SameColor(sun->color, Color::Hex(0xffe2bcff)));
  EXPECT_FLOAT_EQ(sun->intensity, 0.5f);
  EXPECT_TRUE(SameColor(cam->backgroundColor, p.sky));
  // The tint belongs to this one renderer: its effective colour is the ground's while the material
  // it shares stays white.
  EXPECT_TRUE(SameColor(slab->EffectiveColor(MaterialProps::kColor), p.ground));
  EXPECT_TRUE(SameColor(slabMat->color(), Color::White())) << "the shared material stays as other yards use it";
  EXPECT_TRUE(SameColor(fence->EffectiveColor(MaterialProps::kColor), Color::White()));
  int aprons = 0;
  for (Transform* c : ground->transform().children()) aprons += c->gameObject().name() == "Apron";
  EXPECT_EQ(aprons, 1) << "a second load of the theme adds no second plain";

  // Unknown names take the default, said once.
  Themes().Apply("volcano", nullptr);
  Themes().Apply("volcano", nullptr);
  EXPECT_TRUE(SameColor(E().Get<RenderSettings>().fogColor, Color::Hex(0xbfe4f2ff)));
  int said = 0;
  for (const std::string& l : lines) said += l.find("volcano") != std::string::npos;
  EXPECT_EQ(said, 1);
}

// The worn path joins every spot to the merchant (the first) by the shortest total of ground: a
// wreck beyond another is reached through it, not by a second path alongside.
TEST_F(YardThemesTest, WornPathJoinsEveryWreckToTheMerchantTheShortestWay) {
  using Links = std::vector<std::pair<int, int>>;
  struct Case {
    const char* what;
    std::vector<Vec2> spots;
    // Pairs of indices into spots, from the spot already joined to the one being added. The
    // vectors are compared as they stand, so the order of links and of each pair counts.
    Links links;
  };
  // In the row, the spot at 10 is nearest the merchant and gives {0, 2}; the one at 20 is 10 away
  // from that and 20 from the merchant, so it follows as {2, 1}. In the last case {9, 4} lies 4
  // from {9, 0} but almost 10 from the merchant, hence {2, 3}.
  const Case cases[] = {
      {"no wreck", {{0, 0}}, {}},
      {"nothing at all", {}, {}},
      {"one wreck", {{0, 0}, {5, 5}}, {{0, 1}}},
      {"a row goes wreck to wreck", {{0, 0}, {20, 0}, {10, 0}}, {{0, 2}, {2, 1}}},
      {"two sides of the merchant", {{0, 0}, {-8, 0}, {9, 0}, {9, 4}}, {{0, 1}, {0, 2}, {2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(YardThemes::WornPathLinks(c.spots), c.links);
  }
}

// The shipped levels each name their district's theme, and every theme they name exists, so no
// yard silently takes the default look. Levels past 9 replay these scenes, and with them the look.
TEST_F(YardThemesTest, ShippedLevelsNameTheirDistrictsTheme) {
  const std::string dir = JUNK_CONTENT_DIR;
  ASSERT_TRUE(Themes().LoadFile(dir + "/themes.json"));
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(lines.empty()) << lines.front();
  // Three levels to a district, indexed by level minus one.
  const char* district[] = {"new_town", "new_town", "new_town", "industrial", "industrial",
                            "industrial", "seaside", "seaside", "seaside"};
  auto themeOf = [&](const std::string& scene) {
    auto text = Files::ReadAll(dir + "/scenes/" + scene + ".json");
    // A marker of its own, so that a failure shows whether the file could not be read or just
    // names no theme.
    if (!text) return std::string("(unreadable)");
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    // The first LevelTheme object decides; one without a theme parameter gives an empty string.
    for (const auto& o : j["objects"])
      if (o.value("prefab", "") == "LevelTheme") return o["params"].value("theme", std::string());
    return std::string();
  };
  for (int level = 1; level <= 9; ++level) {
    const std::string theme = themeOf("Level_" + std::to_string(level));
    EXPECT_EQ(theme, district[level - 1]) << "Level_" << level;
    // Asked with Has because Palette would hide a misspelt name behind the default theme.
    EXPECT_TRUE(Themes().Has(theme)) << theme;
  }
  EXPECT_TRUE(Themes().Has("RoadMap")) << "the road map takes the theme named after it";
}

// In the running game, the yard that loads takes its theme's fog and sky.
TEST_F(YardThemesTest, ALoadedLevelTakesItsThemesPalette) {
  GameConfig cfg;
  cfg.contentDir = JUNK_CONTENT_DIR;
  // Level 4 is the first of the industrial district.
  cfg.startLevel = 4;
  InstallGame(E(), cfg);
  ASSERT_NE(E().scenes().LoadScene(kMainScene, LoadSceneMode::Single), nullptr);
  E().StepSeconds(3.f);
  Scene* yard = E().scenes().GetSceneByName("Level_4");
  ASSERT_NE(yard, nullptr);
  EXPECT_EQ(YardThemes::ThemeOf(*yard), "industrial");
  const YardPalette& p = Themes().Palette("industrial");
  EXPECT_TRUE(SameColor(E().Get<RenderSettings>().fogColor, p.fog));
  EXPECT_TRUE(SameColor(Camera::main()->backgroundColor, p.sky));
  // Its ground has a trodden path from the merchant to the wrecks, drawn with the ground's pattern.
  GameObject* path = E().Find("Ground/WornPath");
  ASSERT_NE(path, nullptr);
  // The argument true takes in inactive pieces as well.
  std::vector<MeshRenderer*> pieces = path->GetComponentsInChildren<MeshRenderer>(true);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(pieces.empty());
  for (MeshRenderer* r : pieces) {
    EXPECT_FALSE(r->castShadows);
    ASSERT_TRUE(r->sharedMaterial);
    // The second argument, 0, is what a material without the property gives, so such a piece fails
    // here.
    EXPECT_EQ(r->sharedMaterial->GetFloat(kGroundProperty, 0), 1.f);
    EXPECT_LT(r->transform().position().y, 0.02f) << "flat on the ground, under the loose frags";
  }
}

}  // namespace
}  // namespace junk::test
