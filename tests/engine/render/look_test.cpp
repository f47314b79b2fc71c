// The world's light as it ends up in the pixels: the soft contact shadow under what stands on
// the ground, the sun's soft-edged shadow, the rim on what can be taken (by layer, by a tool's
// reach, by material), and the draw calls all of it costs with ten thousand frags.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/camera/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/render_settings.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"

namespace junk::render {
namespace {

class LookTest : public ::testing::Test {
 protected:
  static constexpr int kW = 540, kH = 960;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    RendererConfig cfg;
    cfg.width = kW;
    cfg.height = kH;
    cfg.vsync = false;
    cfg.samples = 0;  // exact pixels at object edges
    std::string error;
    if (!renderer->Open(cfg, error)) GTEST_SKIP() << "no OpenGL context can be made here: " << error;
    engine = std::make_unique<Engine>();
    engine->Get<Input>().SetScreenSize(renderer->frameWidth(), renderer->frameHeight());
    GameObject* cam = engine->CreateObject("Main Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().setPosition({0, 10, -8});
    cam->transform().LookAt({0, 0, 0});
    sun = engine->CreateObject("Sun")->AddComponent<Light>();
    sun->transform().setEulerAngles({60, 0, 0});  // down and toward +z
    sun->shadows = false;
    // A plain grey ground that casts nothing, like a yard's slab.
    Box("Ground", {0, -0.5f, 0}, {60, 1, 60}, 0, {0.5f, 0.5f, 0.5f, 1})->castShadows = false;
  }
  void TearDown() override {
    engine.reset();
    renderer.reset();  // GL objects go before the video subsystem
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  MeshRenderer* Box(const char* name, Vec3 at, Vec3 size, int layer, Color color = Color::White()) {
    GameObject* go = engine->CreateObject(name);
    go->transform().setPosition(at);
    go->transform().setLocalScale(size);
    go->setLayer(layer);
    auto* r = go->AddComponent<MeshRenderer>(MeshKind::Box, nullptr);
    r->SetPropertyColor(MaterialProps::kColor, color);
    return r;
  }
  void Draw() {
    engine->StepFrames(1);
    renderer->DrawFrame(*engine);
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    if (const char* dir = std::getenv("JUNK_RENDER_SHOTS")) {
      std::string err;
      renderer->SaveScreenshot(std::string(dir) + "/" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png",
                               err);
    }
  }
  /// Brightness (sum of channels) of the pixel showing a world point.
  int Brightness(Vec3 world) const {
    Vec3 s = Camera::main()->WorldToScreenPoint(world);
    const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
    const uint8_t* p = &pixels[static_cast<size_t>((y * w + x) * 4)];
    return p[0] + p[1] + p[2];
  }
  RenderSettings& Settings() { return engine->Get<RenderSettings>(); }

  std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
  std::unique_ptr<Engine> engine;
  Light* sun = nullptr;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
};

TEST_F(LookTest, GroundDarkensSoftlyBesideWhatStandsOnIt) {
  Box("Crate", {0, 0.5f, 0}, Vec3(1), 0);
  struct Case {
    float strength;
    bool darker;
  };
  for (const Case c : {Case{0.35f, true}, Case{0.f, false}}) {
    SCOPED_TRACE(c.strength);
    Settings().contactShadowStrength = c.strength;
    Draw();
    const int beside = Brightness({0, 0, -0.53f});  // just in front of the crate, toward the camera
    const int further = Brightness({0, 0, -0.9f});
    const int open = Brightness({5, 0, -2});
    if (c.darker) {
      EXPECT_LT(beside, open - 12) << "no contact shadow beside the crate";
      EXPECT_LT(beside, further) << "the blob fades away from the crate";
    } else {
      EXPECT_NEAR(beside, open, 6) << "with the strength at 0 the ground is even";
    }
  }
  // What stands higher than the surface covers it; the crate's own top is not darkened by itself.
  Settings().contactShadowStrength = 0.35f;
  Draw();
  EXPECT_GT(Brightness({0, 1, 0}), Brightness({0, 0, -0.53f}));
}

TEST_F(LookTest, SunShadowHasASoftEdge) {
  sun->shadows = true;
  sun->shadowStrength = 1;
  sun->transform().setEulerAngles({60, 180, 0});  // the shadow falls toward the camera
  Settings().contactShadowStrength = 0;
  Box("Post", {0, 1.5f, 0}, {1, 3, 1}, 0);
  Draw();
  // Across the shadow's side edge (x = 0.5), at a depth the shadow covers.
  const int shade = Brightness({0, 0, -1.4f}), lit = Brightness({2, 0, -1.4f});
  ASSERT_LT(shade, lit - 60) << "the post casts no shadow";
  int between = 0;
  for (float x = 0.2f; x <= 0.8f; x += 0.02f) {
    const int b = Brightness({x, 0, -1.4f});
    between += b > shade + (lit - shade) / 10 && b < lit - (lit - shade) / 10;
  }
  EXPECT_GE(between, 3) << "the shadow's edge is a hard line";
}

TEST_F(LookTest, RimMarksWhatCanBeTaken) {
  constexpr int kLoose = 6, kOnCar = 8, kTool = 11;
  Settings().contactShadowStrength = 0;
  Settings().highlights = {{1u << kLoose, 0u, 0.f}, {1u << kOnCar, 1u << kTool, 2.5f}};
  const Color grey{0.4f, 0.4f, 0.4f, 1};
  struct Case {
    const char* what;
    Vec3 at;
    int layer;
    bool material;
    bool glows;
  };
  const Case cases[] = {
      {"a loose frag", {-3, 0.25f, 2}, kLoose, false, true},
      {"a plate by the tool", {0, 0.25f, 2}, kOnCar, false, true},
      {"a plate out of reach", {3, 0.25f, 2}, kOnCar, false, false},  // 4 m from the tool
      {"a box to carry", {-3, 0.25f, -1}, 0, true, true},
      {"anything else", {3, 0.25f, -1}, 0, false, false},
  };
  for (const Case& c : cases) {
    MeshRenderer* r = Box(c.what, c.at, Vec3(0.5f), c.layer, grey);
    if (c.material) {
      r->sharedMaterial = Material::Create("crate", grey);
      r->sharedMaterial->SetFloat(kRimProperty, 1);
    }
  }
  Box("Tool head", {-1, 0.2f, 2}, Vec3(0.2f), kTool, grey);
  // The reference: the same grey box with no reason to glow.
  Box("plain", {0, 0.25f, -1}, Vec3(0.5f), 0, grey);
  Draw();
  const int plain = Brightness({0, 0.5f, -1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int top = Brightness(c.at + Vec3(0, 0.25f, 0));
    if (c.glows) EXPECT_GT(top, plain + 20);
    else EXPECT_NEAR(top, plain, 4);
  }
}

// A low sun over a surface that casts and receives: lit evenly, not in a fine dither of its own
// shadow (the map's texels are coarser than the pixels there).
TEST_F(LookTest, ALowSunLightsASurfaceEvenlyWithoutShadowAcne) {
  sun->shadows = true;
  sun->shadowStrength = 1;
  Settings().contactShadowStrength = 0;
  for (float pitch : {15.f, 35.f}) {
    SCOPED_TRACE(pitch);
    sun->transform().setEulerAngles({pitch, 20, 0});
    MeshRenderer* yard = Box("Yard", {0, 0.1f, 0}, {12, 0.2f, 12}, 0, {0.6f, 0.6f, 0.6f, 1});
    Draw();
    int lo = 1000, hi = 0;
    for (float x = -3; x <= 3; x += 0.25f)
      for (float z = -3; z <= 3; z += 0.25f) {
        const int b = Brightness({x, 0.2f, z});
        lo = std::min(lo, b);
        hi = std::max(hi, b);
      }
    EXPECT_LE(hi - lo, 6) << "the lit top shadows itself in spots";
    engine->DestroyImmediate(&yard->gameObject());
  }
}

// The yard's ground (a material with kGroundProperty) carries its pattern over its colour; the
// same colour without it stays plain, and the pattern keeps the colour's overall tone.
TEST_F(LookTest, TheGroundIsPatternedInItsOwnColours) {
  Settings().contactShadowStrength = 0;
  const Color sand{0.7f, 0.62f, 0.48f, 1};
  MeshRenderer* ground = Box("Sand", {-2, 0.05f, 1}, {3.8f, 0.1f, 6}, 0, sand);
  ground->sharedMaterial = Material::Create("ground", sand);
  ground->sharedMaterial->SetFloat(kGroundProperty, 1);
  Box("Plain", {2, 0.05f, 1}, {3.8f, 0.1f, 6}, 0, sand);
  Draw();
  struct Spread {
    int lo = 1000, hi = 0;
    long sum = 0;
    int n = 0;
  };
  auto spread = [&](float x0) {
    Spread s;
    for (float x = x0 - 1.6f; x <= x0 + 1.6f; x += 0.07f)
      for (float z = -1.5f; z <= 3.5f; z += 0.09f) {
        const int b = Brightness({x, 0.1f, z});
        s.lo = std::min(s.lo, b);
        s.hi = std::max(s.hi, b);
        s.sum += b;
        ++s.n;
      }
    return s;
  };
  const Spread patterned = spread(-2), plain = spread(2);
  EXPECT_LE(plain.hi - plain.lo, 4) << "a plain surface took the ground's pattern";
  EXPECT_GE(patterned.hi - patterned.lo, 40) << "the ground is flat sand with nothing in it";
  const double mean = static_cast<double>(patterned.sum) / patterned.n;
  const double plainMean = static_cast<double>(plain.sum) / plain.n;
  EXPECT_NEAR(mean, plainMean, plainMean * 0.12) << "the pattern changes the ground's tone";
}

TEST_F(LookTest, TenThousandFragsWithTheWholeLookStayUnderFiftyDrawCalls) {
  sun->shadows = true;
  // The yard's patterned ground under them costs no draw of its own.
  MeshRenderer* ground = Box("Sand", {0, -0.05f, 0}, {40, 0.1f, 40}, 0, {0.7f, 0.62f, 0.48f, 1});
  ground->sharedMaterial = Material::Create("ground");
  ground->sharedMaterial->SetFloat(kGroundProperty, 1);
  Settings().highlights = {{1u << 6, 0u, 0.f}, {1u << 8, 1u << 11, 2.5f}};
  Box("Tool head", {0, 0.3f, 0}, Vec3(0.2f), 11);
  // Far enough back that all of them are on screen: frags out of view that cast into neither
  // map are left out (and would not count here).
  Camera::main()->transform().setPosition({0, 40, -22});
  Camera::main()->transform().LookAt({0, 0, 10});
  for (int i = 0; i < 10000; ++i)
    Box("Frag", {static_cast<float>(i % 100) * 0.3f - 15, 0.1f, static_cast<float>(i / 100) * 0.3f - 5}, Vec3(0.2f),
        i % 2 ? 6 : 8, {0.6f, 0.5f, 0.4f, 1});
  Draw();
  EXPECT_GE(renderer->stats().instances, 10000);
  EXPECT_LT(renderer->stats().drawCalls, 50);
}

}  // namespace
}  // namespace junk::render
