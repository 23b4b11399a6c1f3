#include "platform/sdl/sdl_application.h"

#include <SDL.h>

namespace lx::sdl {

namespace {
std::int64_t ticks() { return static_cast<std::int64_t>(SDL_GetTicks64()); }
}  // namespace

SdlApplication::SdlApplication(Stores& stores) : stores_(stores), clock_(ticks()) {}

std::int64_t SdlApplication::millisSinceStart() const { return clock_.now(ticks()); }

std::int64_t SdlApplication::millisAt(std::uint32_t sdlTimestamp) const {
    std::int64_t real = ticks();
    if (sdlTimestamp == 0) return clock_.now(real);
    // How long ago it was stamped, across a wrap of the 32-bit count.
    std::uint32_t age = static_cast<std::uint32_t>(real) - sdlTimestamp;
    return clock_.at(real - static_cast<std::int64_t>(age), real);
}

void SdlApplication::mark(int askedMs) { clock_.mark(ticks(), askedMs); }

void SdlApplication::setTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlApplication::keyDown(KeyEvent event) {
    if (event.key == Key::Other) return;
    event.suppressSystem = false;
    if (handlers_.keyDown) handlers_.keyDown(event);
    if (event.key == Key::Back && !event.suppressSystem) exit();
}

void SdlApplication::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active) {
        clock_.resume(ticks());
        if (handlers_.activate) handlers_.activate();
    } else {
        if (handlers_.deactivate) handlers_.deactivate();
        clock_.pause(ticks());
        // The system may end a backgrounded app without warning.
        stores_.flushAll();
    }
}

void SdlApplication::finish() {
    stores_.flushAll();
}

}  // namespace lx::sdl
