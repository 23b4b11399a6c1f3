#include "platform/sdl/sdl_links.h"

#include <SDL.h>

namespace lx::sdl {

SdlLinks::SdlLinks(Node& root, const TextMetrics& metrics, Scheduler& scheduler, Tweens& tweens)
    : toast_(root, metrics, scheduler, tweens) {}

void SdlLinks::open(const std::string& address) {
    if (SDL_OpenURL(address.c_str()) != 0) SDL_Log("cannot open %s: %s", address.c_str(), SDL_GetError());
}

void SdlLinks::share(const std::string& shortText, const std::optional<std::string>&,
                     const std::string& longText) {
    // The long text stands on its own; the short one is a sheet's subject line.
    const std::string& text = longText.empty() ? shortText : longText;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        SDL_Log("cannot copy to the clipboard: %s", SDL_GetError());
        toast_.show(notCopiedText, false);
        return;
    }
    toast_.show(copiedText);
}

}  // namespace lx::sdl
