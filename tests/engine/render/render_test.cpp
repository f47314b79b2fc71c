// Renders the demo scene offscreen (SDL's offscreen video driver over EGL, no X server
// needed) and checks what ends up in the pixels: known colours where known objects stand,
// the canvas panel, text, and a handful of draw calls for thousands of boxes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/camera/camera.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/render_settings.h"
#include "engine/input/input.h"
#include "engine/render/render_demo.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"

namespace junk::render {
namespace {

struct Rgb {
  int r, g, b;
};

class RenderTest : public ::testing::Test {
 protected:
  static constexpr int kW = 540, kH = 960;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    RendererConfig cfg;
    cfg.width = kW;
    cfg.height = kH;
    cfg.vsync = false;
    std::string error;
    if (!renderer.Open(cfg, error)) GTEST_SKIP() << "no OpenGL context can be made here: " << error;
    engine = std::make_unique<Engine>();
    engine->Get<Input>().SetScreenSize(renderer.frameWidth(), renderer.frameHeight());
  }
  void TearDown() override {
    engine.reset();
    renderer_.reset();  // GL objects go before the video subsystem
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Draw() {
    renderer.DrawFrame(*engine);
    ASSERT_TRUE(renderer.ReadPixels(pixels, w, h));
    if (const char* dir = std::getenv("JUNK_RENDER_SHOTS")) {
      std::string err;
      renderer.SaveScreenshot(std::string(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                  ".png",
                              err);
    }
  }
  /// Pixel at screen coordinates (origin bottom-left, as the camera and canvas use).
  Rgb At(int x, int y) const {
    const uint8_t* p = &pixels[static_cast<size_t>((y * w + x) * 4)];
    return {p[0], p[1], p[2]};
  }
  Rgb AtWorld(Vec3 world) const {
    Vec3 s = Camera::main()->WorldToScreenPoint(world);
    return At(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  std::unique_ptr<Renderer> renderer_ = std::make_unique<Renderer>();
  Renderer& renderer = *renderer_;
  std::unique_ptr<Engine> engine;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
};

TEST_F(RenderTest, DemoShowsObjectsInTheirColours) {
  RenderDemoLayout L = BuildRenderDemo(*engine);
  engine->StepFrames(3);
  Draw();
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);

  // Not a blank frame: many distinct colours.
  std::set<uint32_t> distinct;
  for (size_t i = 0; i < pixels.size(); i += 4 * 7)
    distinct.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
  EXPECT_GT(distinct.size(), 200u);

  // The top face of each box (the camera looks down on them): its own channel dominates.
  struct Case {
    const char* name;
    Vec3 pos;
    int channel;
  } cases[] = {{"red", L.redBox, 0}, {"green", L.greenBox, 1}, {"blue", L.blueBox, 2}};
  for (const Case& c : cases) {
    Rgb px = AtWorld(c.pos + Vec3(0, 0.74f, 0));
    int ch[3] = {px.r, px.g, px.b};
    for (int k = 0; k < 3; ++k) {
      if (k == c.channel) continue;
      EXPECT_GT(ch[c.channel], ch[k] + 60) << c.name << " box: " << px.r << "," << px.g << "," << px.b;
    }
  }
}

TEST_F(RenderTest, CanvasPanelAndTextAreDrawnOverTheScene) {
  RenderDemoLayout L = BuildRenderDemo(*engine);
  engine->StepFrames(2);
  Draw();
  float scale = Canvas::ScaleFor({static_cast<float>(w), static_cast<float>(h)}, {1080, 1920}, 0.5f);
  // The panel's right part, between the bar and the timer, is plain panel colour.
  int px = static_cast<int>((L.panelCentre.x + L.panelSize.x * 0.5f - 260) * scale);
  int py = static_cast<int>((L.panelCentre.y - L.panelSize.y * 0.5f + 20) * scale);
  Rgb p = At(px, py);
  EXPECT_NEAR(p.r, L.panel.r * 255, 3);
  EXPECT_NEAR(p.g, L.panel.g * 255, 3);
  EXPECT_NEAR(p.b, L.panel.b * 255, 3);

  // The title's band holds white glyph pixels on the dark panel.
  int bright = 0;
  int y0 = static_cast<int>((L.panelCentre.y + 10) * scale), y1 = static_cast<int>((L.panelCentre.y + 80) * scale);
  int x0 = static_cast<int>((L.panelCentre.x - L.panelSize.x * 0.5f) * scale), x1 = static_cast<int>(L.panelCentre.x * scale);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Rgb q = At(x, y);
      if (q.r > 200 && q.g > 200 && q.b > 200) ++bright;
    }
  EXPECT_GT(bright, 150) << "no title text found on the panel";
}

TEST_F(RenderTest, ThousandsOfBoxesCostAHandfulOfDrawCalls) {
  BuildRenderDemo(*engine);
  for (int i = 0; i < 5000; ++i) {
    GameObject* go = engine->CreateObject("Frag");
    go->transform().setPosition({static_cast<float>(i % 70) * 0.4f - 14, 0.2f, static_cast<float>(i / 70) * 0.4f});
    go->transform().setLocalScale(Vec3(0.25f));
    go->AddComponent<MeshRenderer>(MeshKind::Box, nullptr)->SetPropertyColor("_Color", {0.6f, 0.5f, 0.4f, 1});
  }
  engine->StepFrames(1);
  Draw();
  EXPECT_GE(renderer.stats().instances, 5000);
  EXPECT_LT(renderer.stats().drawCalls, 50);
}

// Wrecks far off screen are left out before their instances are built.
TEST_F(RenderTest, MeshesFarOffScreenAreLeftOutOfTheFrame) {
  BuildRenderDemo(*engine);
  engine->StepFrames(1);
  Draw();
  const int instances = renderer.stats().instances, culled = renderer.stats().culled;
  for (int i = 0; i < 2000; ++i) {
    GameObject* go = engine->CreateObject("FarFrag");
    go->transform().setPosition({2000.f + static_cast<float>(i % 40), 0.2f, static_cast<float>(i / 40)});
    go->AddComponent<MeshRenderer>(MeshKind::Box, nullptr);
  }
  engine->StepFrames(1);
  Draw();
  EXPECT_EQ(renderer.stats().instances, instances);
  EXPECT_EQ(renderer.stats().culled, culled + 2000);
}

TEST_F(RenderTest, WithoutCameraOnlyTheBackgroundAndCanvasShow) {
  engine->StepFrames(1);
  Draw();
  Rgb p = At(w / 2, h / 2);
  RenderSettings defaults(*engine);
  EXPECT_NEAR(p.r, defaults.background.r * 255, 2);
  EXPECT_NEAR(p.b, defaults.background.b * 255, 2);
}

}  // namespace
}  // namespace junk::render
