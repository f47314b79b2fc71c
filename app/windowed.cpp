// The windowed run: SDL window and GL renderer, the input backend, frame pacing, quit that
// saves (the window's close button or the settings panel's quit), the browser and the
// system's languages for the game, and `--screenshot FILE --frames N`.
#include "app/windowed.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/sdl_haptics.h"
#include "app/replay.h"
#include "app/sdl_input.h"
#include "app/session.h"
#include "engine/audio/sdl/mixer_audio.h"
#include "engine/core/app_shell.h"
#include "engine/core/log.h"
#include "engine/render/render_demo.h"
#include "engine/render/renderer.h"
#include "game/bootstrap.h"

namespace junk::app {

bool WindowAvailable(std::string& why) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  bool explicitDriver = driver && *driver;
  if (!explicitDriver && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
  }
  if (explicitDriver && std::string(driver) == "dummy") {
    why = "SDL_VIDEODRIVER=dummy cannot show OpenGL";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("SDL video could not start: ") + SDL_GetError();
    return false;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

bool UseOffscreenVideo(std::string& why) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("offscreen rendering could not start: ") + SDL_GetError();
    return false;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

std::vector<std::string> LocalesFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* v : {lcAll, lcMessages, lang}) {
    if (!v || !*v) continue;  // the next variable decides
    std::string s(v);
    s = s.substr(0, s.find_first_of(".@"));
    if (s.empty() || s == "C" || s == "POSIX") return {};
    return {s};
  }
  return {};
}

std::vector<std::string> PreferredLocales() {
  std::vector<std::string> out;
  if (SDL_Locale* list = SDL_GetPreferredLocales()) {
    for (const SDL_Locale* l = list; l->language; ++l)
      out.push_back(l->country ? std::string(l->language) + "_" + l->country : std::string(l->language));
    SDL_free(list);
  }
  if (out.empty()) out = LocalesFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  return out;
}

int RunWindowed(const Options& opts) {
  InstallStopSignals();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "junkyard: SDL could not start: %s\n", SDL_GetError());
    return 1;
  }
  // A missing gamepad subsystem only means no gamepad.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  int status = 0;
  {
    Session session(opts);
    std::string error;
    if (!session.Init(error)) {
      std::fprintf(stderr, "junkyard: %s\n", error.c_str());
      SDL_Quit();
      return session.initExitStatus();
    }
    Engine& engine = session.engine();
    bool closed = false;
    // What a desktop window offers the game: the browser, a quit button, the system's language.
    AppShell& shell = engine.Get<AppShell>();
    shell.urlOpener = [](const std::string& url) {
      if (SDL_OpenURL(url.c_str()) == 0) return true;
      Log::Warn("SDL could not open the browser: ", SDL_GetError());
      return false;
    };
    shell.quitter = [&closed] { closed = true; };
    shell.preferredLocales = PreferredLocales();
    if (opts.demo) {
      Scene* demo = engine.scenes().CreateScene("RenderDemo");
      engine.scenes().SetActiveScene(demo);
      render::BuildRenderDemo(engine);
    }

    const bool shooting = !opts.screenshot.empty();
    // Recorded and replayed runs step the fixed frames of headless runs, so that they repeat.
    const bool fixedFrames = shooting || !opts.record.empty() || session.replaying();
    render::Renderer renderer;
    render::RendererConfig cfg;
    cfg.width = session.options().windowWidth;  // a replay's is the recorded one
    cfg.height = session.options().windowHeight;
    cfg.vsync = !shooting;
    // A window larger than the screen is shrunk to fit, keeping its shape. Offscreen renders
    // (screenshots without a display) keep the size asked for.
    SDL_Rect usable{};
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) != "offscreen" && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
        usable.w > 0 && usable.h > 0 && (cfg.width > usable.w || cfg.height > usable.h)) {
      const double scale = std::min(static_cast<double>(usable.w) / cfg.width, static_cast<double>(usable.h) / cfg.height);
      const int w = std::max(64, static_cast<int>(cfg.width * scale));
      const int h = std::max(64, static_cast<int>(cfg.height * scale));
      Log::Warn("window ", cfg.width, "x", cfg.height, " is larger than the screen (", usable.w, "x", usable.h,
                "); opening it at ", w, "x", h);
      cfg.width = w;
      cfg.height = h;
    }
    if (!renderer.Open(cfg, error)) {
      std::fprintf(stderr, "junkyard: %s\n", error.c_str());
      session.Quit();
      SDL_Quit();
      return 1;
    }
    Log::Info("renderer: ", renderer.apiDescription());
    SdlInput input(engine.Get<Input>());
    input.SetWindow(renderer.window());
    SdlHaptics haptics(input);
    engine.Get<Haptics>().SetDevice(&haptics);
    auto& renderSystem = engine.Get<render::RenderSystem>();
    renderSystem.SetRenderer(&renderer);
    // A screenshot is silent; a played window opens the sound device (or says once why not).
    if (!shooting) audio_sdl::InstallMixer(engine.Get<Audio>());

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    int frames = 0;
    while (!closed) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closed = true;
        if (e.type == SDL_APP_WILLENTERBACKGROUND) session.Pause(true);  // save before the OS may stop us
        if (e.type == SDL_APP_DIDENTERFOREGROUND) session.Pause(false);
        // On the desktop a minimised window is the app sent to the background.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED) session.Pause(true);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED) session.Pause(false);
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F1)
          renderer.showStats = !renderer.showStats;
        if (!session.replaying()) input.Handle(e);  // a replay's input is the recorded one
      }
      if (closed) break;
      if (!session.replaying()) input.UpdateStick();

      auto now = Clock::now();
      float dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (fixedFrames) dt = kFixedFrameTime;
      session.Step(dt);  // draws and presents in the engine's render step
      ++frames;

      if (shooting && frames >= opts.frames) {
        std::string err;
        if (!renderer.SaveScreenshot(opts.screenshot, err)) {
          std::fprintf(stderr, "junkyard: %s\n", err.c_str());
          status = 1;
        }
        break;
      }
      if (session.ShouldStop()) break;
      if (!shooting) {
        // Vsync paces the loop; where the driver ignores it, sleep to the target frame rate.
        int fps = engine.clock().targetFrameRate;
        if (fps > 0) {
          auto frameEnd = now + std::chrono::microseconds(1000000 / fps);
          auto after = Clock::now();
          if (after + std::chrono::milliseconds(1) < frameEnd) std::this_thread::sleep_until(frameEnd);
        }
      }
    }
    renderSystem.SetRenderer(nullptr);
    shell.quitter = nullptr;  // `closed` is about to go
    session.Quit();
    engine.Get<Audio>().SetBackend(nullptr);  // the device closes before SDL does
    engine.Get<Haptics>().SetDevice(nullptr);
    if (!session.WriteReport() || !session.recordingKept()) status = status ? status : 1;
    if (!ContentFault(session.engine()).empty()) status = 1;  // content the run could not go on without
    if (!session.ReportUnsaved()) status = kExitUnsaved;
  }
  SDL_Quit();
  return status;
}

}  // namespace junk::app
