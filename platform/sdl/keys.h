#pragma once
// Which device key an SDL key event is.

#include <SDL.h>

#include <optional>

#include "platform/application.h"
#include "platform/stage.h"

namespace lx::sdl {

// Escape and the Android back key are Back; the menu keys Menu; the search key Search.
Key deviceKey(SDL_Keycode sym, SDL_Scancode scancode);

// The keys a round types with: a letter a to z (no Ctrl, Alt or system key held; Shift
// gives the capital), Backspace, Return or keypad Enter, and Tab. Nothing for any other key.
std::optional<KeyPress> typedKey(SDL_Keycode sym, Uint16 mod);

}  // namespace lx::sdl
