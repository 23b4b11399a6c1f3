#include "platform/sdl/sdl_application.h"

#include <SDL.h>

namespace lx::sdl {

namespace {
std::int64_t ticks() {
    return static_cast<std::int64_t>(SDL_GetTicks64());
}
}  // namespace

SdlApplication::SdlApplication(Stores& stores) : DeviceApplication(stores, ticks()) {}

std::int64_t SdlApplication::realMillis() const {
    return ticks();
}

std::int64_t SdlApplication::millisAt(std::uint32_t sdlTimestamp) const {
    std::int64_t real = ticks();
    if (sdlTimestamp == 0) return clock().now(real);
    // How long ago it was stamped, across a wrap of the 32-bit count.
    std::uint32_t age = static_cast<std::uint32_t>(real) - sdlTimestamp;
    return clock().at(real - static_cast<std::int64_t>(age), real);
}

void SdlApplication::setTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace lx::sdl
