#include "platform/sdl/sdl_application.h"

#include <SDL.h>

namespace lx::sdl {

SdlApplication::SdlApplication(Stores& stores) : DeviceApplication(stores), startTicks_(SDL_GetTicks64()) {}

std::int64_t SdlApplication::millisSinceStart() const {
    return static_cast<std::int64_t>(SDL_GetTicks64() - startTicks_);
}

std::int64_t SdlApplication::millisAt(std::uint32_t sdlTimestamp) const {
    std::uint64_t ticks = SDL_GetTicks64();
    if (sdlTimestamp == 0) return static_cast<std::int64_t>(ticks - startTicks_);
    // How long ago it was stamped, across a wrap of the 32-bit count.
    std::uint32_t age = static_cast<std::uint32_t>(ticks) - sdlTimestamp;
    return static_cast<std::int64_t>(ticks) - static_cast<std::int64_t>(age) -
           static_cast<std::int64_t>(startTicks_);
}

void SdlApplication::setTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace lx::sdl
