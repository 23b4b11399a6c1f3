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

KeyEvent keyEvent(SDL_Keycode sym, SDL_Scancode scancode) {
    KeyEvent e;
    e.key = deviceKey(sym, scancode);
    if (e.key != Key::Other) {
        e.escape = sym == SDLK_ESCAPE;
        return e;
    }
    if (sym == SDLK_LEFT) e.key = Key::Left;
    if (sym == SDLK_RIGHT) e.key = Key::Right;
    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) e.key = Key::Enter;
    char c = 0;
    if (sym >= SDLK_a && sym <= SDLK_z) c = static_cast<char>('a' + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) c = static_cast<char>('0' + (sym - SDLK_0));
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) c = static_cast<char>('1' + (sym - SDLK_KP_1));
    if (sym == SDLK_KP_0) c = '0';
    if (c != 0) {
        e.key = Key::Character;
        e.character = c;
    }
    return e;
}

std::optional<KeyPress> typedKey(SDL_Keycode sym, Uint16 mod) {
    using Kind = KeyPress::Kind;
    switch (sym) {
        case SDLK_BACKSPACE:
            return KeyPress{Kind::Erase};
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyPress{Kind::Enter};
        case SDLK_TAB:
            return KeyPress{Kind::Tab};
        default:
            break;
    }
    if (sym < SDLK_a || sym > SDLK_z || (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI))) return std::nullopt;
    char c = static_cast<char>('a' + (sym - SDLK_a));
    if (mod & KMOD_SHIFT) c = static_cast<char>(c - 'a' + 'A');
    return KeyPress{Kind::Letter, c};
}

}  // namespace lx::sdl
