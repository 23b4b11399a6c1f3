#pragma once
// Which device key an SDL key event is.

#include <SDL.h>

#include "platform/application.h"

namespace lx::sdl {

// Escape and the Android back key are Back; the menu keys Menu; the search key Search.
Key deviceKey(SDL_Keycode sym, SDL_Scancode scancode);

}  // namespace lx::sdl
