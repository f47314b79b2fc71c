// SDL input backend.
#include "app/sdl_input.h"

namespace junk::app {

// The three ranges rely on Key listing its letters, digits 1 to 9 and F1 to F12 in SDL's order
// without gaps: scancode C is two past A, so it becomes Key::A + 2. SDL places 0 after 9, so it is
// mapped by itself in the switch.
Key TranslateKey(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0: return Key::Alpha0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Escape;  // a phone's back key is the game's Esc
    case SDL_SCANCODE_RETURN: return Key::Enter;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    default: return Key::None;
  }
}

SdlInput::~SdlInput() {
  if (pad_) SDL_GameControllerClose(pad_);
}

// Reads the size both in window points, which mouse events use, and in drawable pixels, which the
// game uses; the two differ on high-density screens. A null window leaves the last sizes in place.
void SdlInput::SetWindow(SDL_Window* window) {
  window_ = window;
  if (!window_) return;
  SDL_GetWindowSize(window_, &winW_, &winH_);
  SDL_GL_GetDrawableSize(window_, &pixW_, &pixH_);
  input_.SetScreenSize(pixW_, pixH_);
}

Vec2 SdlInput::ToPixels(int x, int y) const {
  // SDL counts window points from the top; the game counts pixels from the bottom.
  float sx = static_cast<float>(pixW_) / static_cast<float>(std::max(winW_, 1));
  // The floor of 1 avoids dividing by zero when the window reports no height.
  float sy = static_cast<float>(pixH_) / static_cast<float>(std::max(winH_, 1));
  // With a 600-point window drawn at 1200 pixels, y = 0 gives 1199 and y = 599 gives 1.
  return {static_cast<float>(x) * sx, static_cast<float>(pixH_) - 1 - static_cast<float>(y) * sy};
}

bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // the finger events carry it
      // Left is 0, right is 1, and the middle and side buttons all share 2.
      int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      Vec2 p = ToPixels(e.button.x, e.button.y);
      if (e.type == SDL_MOUSEBUTTONDOWN) input_.QueuePointerDown(button, p);
      else input_.QueuePointerUp(button, p);
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      input_.QueuePointerMove(ToPixels(e.motion.x, e.motion.y));
      return true;
    case SDL_MOUSEWHEEL:
      input_.QueueScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger coordinates are 0..1 over the window, from the top.
      Vec2 p{e.tfinger.x * static_cast<float>(pixW_), (1.f - e.tfinger.y) * static_cast<float>(pixH_)};
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      // SDL's finger id has 64 bits; the mask keeps the low 31, so the int is never negative and
      // stays the same from down to up.
      input_.QueueTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), phase, p);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so a held key queues a single press.
      if (e.key.repeat) return true;
      Key k = TranslateKey(e.key.keysym.scancode);
      if (k != Key::None) input_.QueueKey(k, e.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // A gamepad's Start pauses and goes back as Esc does.
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
        input_.QueueKey(Key::Escape, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      // Only the first gamepad is opened; others are ignored while it is held. Here `which` is a
      // device index, but on removal it is an instance id, hence the lookup below.
      if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        // UpdateStick returns early without a pad, so the stick has to be centred here.
        input_.SetStick({0, 0});
      }
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) SetWindow(window_);
      return true;
    default: return false;
  }
}

void SdlInput::UpdateStick() {
  if (!pad_) return;
  // The axis runs from -32768 to 32767, so full negative lands just past -1 and the clamp below
  // trims it.
  auto axis = [&](SDL_GameControllerAxis a) { return static_cast<float>(SDL_GameControllerGetAxis(pad_, a)) / 32767.f; };
  // Stick up is negative in SDL; the game's +y is forward.
  input_.SetStick({std::clamp(axis(SDL_CONTROLLER_AXIS_LEFTX), -1.f, 1.f),
                   std::clamp(-axis(SDL_CONTROLLER_AXIS_LEFTY), -1.f, 1.f)});
}

}  // namespace junk::app
