#include "platform/sdl/keys.h"

namespace lx::sdl {

Key deviceKey(SDL_Keycode sym, SDL_Scancode scancode) {
    switch (sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return Key::Menu;
        case SDLK_AC_SEARCH:
            return Key::Search;
        default:
            break;
    }
    // Some keyboards report the menu key only by its position.
    if (scancode == SDL_SCANCODE_MENU || scancode == SDL_SCANCODE_APPLICATION) return Key::Menu;
    if (scancode == SDL_SCANCODE_AC_BACK) return Key::Back;
    if (scancode == SDL_SCANCODE_AC_SEARCH) return Key::Search;
    return Key::Other;
}

}  // namespace lx::sdl
