// The floor of the start-up benchmark: the least an SDL program does to show the game's
// window. It opens a window of the same size and flags, the same renderer and the same
// Roboto face, draws one text, presents one frame and exits. With LEXIMBA_TRACE set it
// appends the same "first-present <ns>" line as the game, then its peak resident memory.
//
//   bench_floor [path/to/Roboto-Bold.ttf]

#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void trace(const char* path) {
    if (!path || !*path) return;
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    std::FILE* f = std::fopen(path, "a");
    if (!f) return;
    std::fprintf(f, "first-present %lld\n", static_cast<long long>(ns.count()));
    // After the frame, so reading it costs the measured start nothing.
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0) std::fprintf(f, "vmhwm-kb %ld\n", std::atol(line + 6));
        std::fclose(status);
    }
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    const char* fontFile = argc > 1 ? argv[1] : LEXIMBA_FLOOR_FONT;
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "bench_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Leximba", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 770,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer || TTF_Init() != 0) {
        std::fprintf(stderr, "bench_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_StopTextInput();
    TTF_Font* font = TTF_OpenFont(fontFile, 32);
    if (!font) {
        std::fprintf(stderr, "bench_floor: %s\n", TTF_GetError());
        return 1;
    }
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "LEXIMBA", SDL_Color{255, 255, 255, 255});
    SDL_Texture* texture = text ? SDL_CreateTextureFromSurface(renderer, text) : nullptr;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (texture) {
        SDL_Rect to{(450 - text->w) / 2, (770 - text->h) / 2, text->w, text->h};
        SDL_RenderCopy(renderer, texture, nullptr, &to);
    }
    SDL_RenderPresent(renderer);
    trace(SDL_getenv("LEXIMBA_TRACE"));

    if (texture) SDL_DestroyTexture(texture);
    if (text) SDL_FreeSurface(text);
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
