// Renderer: the SDL2 window with its OpenGL context, and the drawing of every loaded scene
// from the main camera, with the interface canvas on top.
//
// A frame (DrawFrame):
//   1. gather: the mesh renderers the view and the shadow square may reach (MeshIndex,
//      draw_index.h) into per-mesh instance lists (opaque and transparent apart), sprites,
//      particles and 3D text into one textured batch, the canvas draw list; every instance goes
//      up in one buffer, each map's casters cut to that map's box
//   2. shadow passes: the casters into the sun's depth map and the top-down contact map
//      (a map with no caster in its box is skipped)
//   3. main pass into an offscreen framebuffer: opaque instanced meshes near to far, transparent
//      meshes back to front, the textured world batch, then the canvas and the F1 overlay
// Present() copies that framebuffer to the window, so screenshots read the same pixels with
// or without a visible window.
//
// The renderer only reads the scene. Thousands of boxes cost one draw call per mesh kind.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

struct SDL_Window;

namespace junk::render {

struct RendererConfig {
  int width = 540;
  int height = 960;
  std::string title = "junkyard";
  bool resizable = true;
  bool vsync = true;
  /// Multisampling of the offscreen framebuffer (0 or 1: none).
  int samples = 4;
  /// Font for text; empty: the CJK font found on the system.
  std::string fontPath;
};

struct FrameStats {
  int drawCalls = 0;
  int instances = 0;
  int culled = 0;  // mesh renderers left out: neither on screen nor casting into it
  int sprites = 0;
  int particles = 0;
  int uiItems = 0;
  double cpuMillis = 0;  // gathering and issuing this frame's commands
  double buildMillis = 0;  // gathering alone: the CPU work of the draw lists, without GL calls
};

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Opens the window and the GL context (3.3 core, else GLES 3.0). SDL video must be
  /// initialised. False with `error` set when no context can be made.
  bool Open(const RendererConfig& cfg, std::string& error);
  bool isOpen() const { return window_ != nullptr; }
  SDL_Window* window() const { return window_; }
  /// "OpenGL 4.5 (Core Profile) Mesa ..." or similar.
  const std::string& apiDescription() const { return api_; }

  /// Draws one frame of `engine` into the offscreen framebuffer (at the window's size).
  void DrawFrame(Engine& engine);
  /// Copies the last frame to the window and swaps buffers.
  void Present();
  /// Waits until the GPU has finished every command (for timing).
  void Finish();
  /// The last frame's pixels, RGBA, bottom row first.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  /// Writes the last frame as a PNG. False with `error` set.
  bool SaveScreenshot(const std::string& path, std::string& error);

  /// The F1 overlay: frame time, draw calls, object counts.
  bool showStats = false;
  const FrameStats& stats() const { return stats_; }
  /// Size of the frame in pixels (the window's drawable size).
  int frameWidth() const;
  int frameHeight() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::string api_;
  FrameStats stats_;
  int lastDrawCalls_ = 0;
};

/// Draws the engine's frame in its Render step (after LateUpdate) and presents it.
/// Warning: the renderer must outlive this system or be detached with SetRenderer(nullptr).
class RenderSystem : public EngineSystem {
 public:
  explicit RenderSystem(Engine& e) : EngineSystem(e) {}
  int Order() const override { return 1000; }
  void SetRenderer(Renderer* r) { renderer_ = r; }
  Renderer* renderer() const { return renderer_; }
  void Render() override;

 private:
  Renderer* renderer_ = nullptr;
};

}  // namespace junk::render
