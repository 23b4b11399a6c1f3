#include "platform/sdl/fonts.h"

#include <cmath>
#include <fstream>

namespace lx::sdl {
namespace {

const char* const fileNames[2] = {"Roboto-Bold.ttf", "Roboto-Black.ttf"};

int indexOf(Font f) {
    return f == Font::Black ? 1 : 0;
}

// The whole file in one read; false if it cannot be read or is empty.
bool readWhole(const std::filesystem::path& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    std::streamoff size = in.tellg();
    if (size <= 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

}  // namespace

TtfLibrary::TtfLibrary() : ok_(TTF_Init() == 0) {}
TtfLibrary::~TtfLibrary() {
    if (ok_) TTF_Quit();
}

std::unique_ptr<FontSet> FontSet::load(const std::filesystem::path& folder, std::string* error) {
    std::unique_ptr<FontSet> set(new FontSet());
    if (!set->ttf_.ok()) {
        if (error) *error = std::string("SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    for (int i = 0; i < 2; ++i) {
        if (!readWhole(folder / fileNames[i], set->data_[i])) {
            if (error) *error = "cannot read the font " + (folder / fileNames[i]).string();
            return nullptr;
        }
    }
    if (!set->font(Font::Bold, 16)) {
        if (error) *error = std::string("cannot open the font: ") + TTF_GetError();
        return nullptr;
    }
    return set;
}

std::filesystem::path FontSet::defaultFolder() {
    std::filesystem::path base;
    if (char* p = SDL_GetBasePath()) {
        base = std::filesystem::path(p).parent_path();  // the path ends in a separator
        SDL_free(p);
    } else {
        base = std::filesystem::current_path();
    }
    std::filesystem::path dir = base;
    for (int up = 0; up < 4; ++up) {
        std::filesystem::path candidate = dir / "assets" / "fonts";
        std::error_code ec;
        if (std::filesystem::exists(candidate / fileNames[0], ec)) return candidate;
        if (!dir.has_parent_path() || dir.parent_path() == dir) break;
        dir = dir.parent_path();
    }
    return base / "assets" / "fonts";
}

FontSet::~FontSet() {
    for (auto& o : open_) TTF_CloseFont(o.handle);
}

TTF_Font* FontSet::font(Font f, float pixelSize) {
    if (!(pixelSize >= 1 && pixelSize <= 1000)) return nullptr;
    int steps = static_cast<int>(std::lround(pixelSize * sizeSteps));
    std::size_t faces = 0;
    auto leastRecent = open_.end();
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->font != f) continue;
        if (it->steps == steps) {
            open_.splice(open_.begin(), open_, it);
            return it->handle;
        }
        ++faces;
        leastRecent = it;
    }
    // A size in pixels is the point size times the resolution over 72: at 72 / sizeSteps
    // points, the resolution counts the steps.
    constexpr int points = 72 / sizeSteps;
    static_assert(points * sizeSteps == 72);
    auto dpi = static_cast<unsigned>(steps);
    // Each face holds its parsed tables and glyphs (a quarter of a megabyte): a face in
    // use no more is set to the new size rather than another opened.
    if (faces >= facesPerFont && leastRecent != open_.end()) {
        if (TTF_SetFontSizeDPI(leastRecent->handle, points, dpi, dpi) == 0) {
            leastRecent->steps = steps;
            open_.splice(open_.begin(), open_, leastRecent);
            return leastRecent->handle;
        }
        TTF_CloseFont(leastRecent->handle);
        open_.erase(leastRecent);
    }
    const auto& data = data_[indexOf(f)];
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!rw) return nullptr;
    TTF_Font* handle = TTF_OpenFontDPIRW(rw, 1, points, dpi, dpi);
    if (!handle) return nullptr;
    TTF_SetFontHinting(handle, TTF_HINTING_LIGHT_SUBPIXEL);
    open_.push_front({f, steps, handle});
    return handle;
}

float TtfTextMetrics::width(Font font, float size, std::string_view utf8) const {
    if (utf8.empty() || size <= 0) return 0;
    TTF_Font* f = fonts_.font(font, referenceSize);
    if (!f) return 0;
    std::string text(utf8);  // SDL_ttf wants a terminated string
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w) * size / referenceSize;
}

InkExtent TtfTextMetrics::ink(Font font, float size, std::string_view utf8) const {
    std::size_t first = utf8.find_first_not_of(' ');
    if (first == std::string_view::npos || size <= 0) return {};
    std::size_t last = utf8.find_last_not_of(' ');
    TTF_Font* f = fonts_.font(font, referenceSize);
    if (!f) return TextMetrics::ink(font, size, utf8);
    std::u32string visible = decodeUtf8(utf8.substr(first, last + 1 - first));
    int firstMinX = 0, lastMaxX = 0, lastAdvance = 0, unused = 0;
    if (TTF_GlyphMetrics32(f, visible.front(), &firstMinX, &unused, &unused, &unused, &unused) != 0 ||
        TTF_GlyphMetrics32(f, visible.back(), &unused, &lastMaxX, &unused, &unused, &lastAdvance) != 0)
        return TextMetrics::ink(font, size, utf8);
    float unit = size / referenceSize;
    float lead = width(font, size, utf8.substr(0, first));
    float left = lead + static_cast<float>(firstMinX) * unit;
    // The measured width runs from the leftmost ink or the pen's start, whichever is
    // further left, to the rightmost ink or the pen's end, whichever is further right.
    float right = width(font, size, utf8.substr(0, last + 1)) + std::min(0.f, left);
    if (lastMaxX < lastAdvance) right -= static_cast<float>(lastAdvance - lastMaxX) * unit;
    return {left, std::max(left, right)};
}

float TtfTextMetrics::lineHeight(Font font, float size) const {
    TTF_Font* f = fonts_.font(font, referenceSize);
    if (!f || size <= 0) return size * 1.2f;
    return static_cast<float>(TTF_FontHeight(f)) * size / referenceSize;
}

}  // namespace lx::sdl
