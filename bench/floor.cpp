// The floors of the process benchmark: the least an SDL program does to show the game's
// window and do the work the game is measured at. It opens a window of the same size and
// flags, the same renderer, the same hints and the same Roboto face, draws one text and
// presents it; then, by its mode:
//
//   bench_floor [--font FILE]                    exits at once
//   bench_floor --wait [--font FILE]             waits until asked to quit (SIGTERM, closing)
//   bench_floor --line-per-second [--font FILE]  draws one line of text again each second
//   bench_floor --frames [--font FILE]           shows a full-window picture every frame
//
// and with `--renderer software` it uses SDL's software renderer on the window's own
// framebuffer (what the game picks where OpenGL would be a software rasteriser).
//
// With LEXIMBA_TRACE set it appends what the game appends: "first-present <ns>" (then its
// peak resident memory as "vmhwm-kb <kB>"), and when it ends one "frame <start ns> <end ns>
// <pixels>" line for each frame after the first.

#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int windowW = 450, windowH = 770;
constexpr int frameMs = 16;  // the game's pace of animation

long long steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void traceFirstFrame(const char* path) {
    if (!path || !*path) return;
    long long ns = steadyNs();
    std::FILE* f = std::fopen(path, "a");
    if (!f) return;
    std::fprintf(f, "first-present %lld\n", ns);
    // After the frame, so reading it costs the measured start nothing.
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0) std::fprintf(f, "vmhwm-kb %ld\n", std::atol(line + 6));
        std::fclose(status);
    }
    std::fclose(f);
}

struct Frame {
    long long start, end;
};

void traceFrames(const char* path, const std::vector<Frame>& frames) {
    if (!path || !*path || frames.empty()) return;
    if (std::FILE* f = std::fopen(path, "a")) {
        for (const Frame& fr : frames)
            std::fprintf(f, "frame %lld %lld %d\n", fr.start, fr.end, windowW * windowH);
        std::fclose(f);
    }
}

// Waits for an event until `deadline` (SDL ticks); false once a quit came.
bool waitUntil(Uint64 deadline) {
    for (;;) {
        Uint64 now = SDL_GetTicks64();
        if (now >= deadline) return true;
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(deadline - now)) && e.type == SDL_QUIT) return false;
    }
}

// A text drawn centred on a cleared window.
void drawText(SDL_Renderer* renderer, TTF_Font* font, const char* text) {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (texture) {
        SDL_Rect to{(windowW - surface->w) / 2, (windowH - surface->h) / 2, surface->w, surface->h};
        SDL_RenderCopy(renderer, texture, nullptr, &to);
        SDL_DestroyTexture(texture);
    }
    if (surface) SDL_FreeSurface(surface);
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode, fontFile = LEXIMBA_FLOOR_FONT;
    bool software = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--font" && i + 1 < argc)
            fontFile = argv[++i];
        else if (a == "--renderer" && i + 1 < argc)
            software = std::string(argv[++i]) == "software";
        else if (a == "--wait" || a == "--line-per-second" || a == "--frames")
            mode = a;
        else {
            std::fprintf(stderr,
                         "usage: bench_floor [--wait | --line-per-second | --frames] [--font FILE]\n");
            return 2;
        }
    }
    const char* tracePath = SDL_getenv("LEXIMBA_TRACE");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "bench_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Leximba", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW,
                                          windowH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = nullptr;
    if (window && software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    } else if (window) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer || TTF_Init() != 0) {
        std::fprintf(stderr, "bench_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_StopTextInput();
    TTF_Font* font = TTF_OpenFont(fontFile.c_str(), 32);
    if (!font) {
        std::fprintf(stderr, "bench_floor: %s\n", TTF_GetError());
        return 1;
    }
    drawText(renderer, font, "LEXIMBA");
    SDL_RenderPresent(renderer);
    traceFirstFrame(tracePath);

    std::vector<Frame> frames;
    if (mode == "--wait") {
        while (waitUntil(~Uint64{0})) {
        }
    } else if (mode == "--line-per-second") {
        for (int second = 1; waitUntil(SDL_GetTicks64() + 1000); ++second) {
            long long start = steadyNs();
            drawText(renderer, font, std::to_string(second).c_str());
            SDL_RenderPresent(renderer);
            frames.push_back({start, steadyNs()});
        }
    } else if (mode == "--frames") {
        // A picture of the window's size, made once, shown whole every frame.
        SDL_Texture* picture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, windowW, windowH);
        SDL_SetRenderTarget(renderer, picture);
        drawText(renderer, font, "LEXIMBA");
        SDL_SetRenderTarget(renderer, nullptr);
        Uint64 next = SDL_GetTicks64();
        for (;;) {
            next += frameMs;
            if (!waitUntil(next)) break;
            long long start = steadyNs();
            SDL_RenderCopy(renderer, picture, nullptr, nullptr);
            SDL_RenderPresent(renderer);
            frames.push_back({start, steadyNs()});
        }
        SDL_DestroyTexture(picture);
    }
    traceFrames(tracePath, frames);

    TTF_CloseFont(font);
    TTF_Quit();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
