#pragma once
// Which device key an SDL key event is.

#include <SDL.h>

#include <optional>

#include "platform/application.h"
#include "platform/stage.h"

namespace lx::sdl {

// Escape and the Android back key are Back; the menu keys Menu; the search key Search.
Key deviceKey(SDL_Keycode sym, SDL_Scancode scancode);
// The whole event: the device keys as above, and the player's keys (the arrows left and
// right, the letters a to z and the digits, the keypad's too).
KeyEvent keyEvent(SDL_Keycode sym, SDL_Scancode scancode);

// The keys a round types with: a letter a to z (no Ctrl, Alt or system key held; Shift
// gives the capital), Backspace, Return or keypad Enter, and Tab. Nothing for any other key.
std::optional<KeyPress> typedKey(SDL_Keycode sym, Uint16 mod);

}  // namespace lx::sdl
