// Translates SDL events into the engine's Input queue: mouse to pointer, fingers to
// touches in pixels, keys, the gamepad's left stick, window size changes. Esc, a phone's
// back key and a gamepad's Start all arrive as Key::Escape (pause and back).
#pragma once
#include <SDL.h>

#include "engine/input/input.h"

namespace junk::app {

class SdlInput {
 public:
  explicit SdlInput(Input& input) : input_(input) {}
  ~SdlInput();
  /// The window whose size maps coordinates; call again after a resize.
  void SetWindow(SDL_Window* window);
  /// Feeds one event. Returns true when it was consumed.
  bool Handle(const SDL_Event& e);
  /// Pushes the current gamepad stick (call once a frame, after the events).
  void UpdateStick();
  /// The open gamepad, or null (its rumble plays the game's vibration).
  SDL_GameController* controller() const { return pad_; }

 private:
  Vec2 ToPixels(int x, int y) const;
  Input& input_;
  SDL_Window* window_ = nullptr;
  SDL_GameController* pad_ = nullptr;
  int winW_ = 1, winH_ = 1, pixW_ = 1, pixH_ = 1;
};

/// The game's key for an SDL scancode, Key::None for keys the game does not use.
Key TranslateKey(SDL_Scancode sc);

}  // namespace junk::app
