#include "platform/sdl/sdl_links.h"

#include <SDL.h>

namespace lx::sdl {

void SdlLinks::open(const std::string& address) {
    if (SDL_OpenURL(address.c_str()) != 0) SDL_Log("cannot open %s: %s", address.c_str(), SDL_GetError());
}

void SdlLinks::share(const std::string& shortText, const std::optional<std::string>&,
                     const std::string& longText) {
    std::string text = shortText;
    if (!longText.empty()) text += (text.empty() ? "" : "\n") + longText;
    SDL_SetClipboardText(text.c_str());
}

}  // namespace lx::sdl
