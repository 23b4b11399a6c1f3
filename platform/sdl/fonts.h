#pragma once
// The game's two Roboto faces, read once from the asset folder and opened at whatever
// pixel sizes drawing needs; and text metrics from them, in stage units.

#include <SDL_ttf.h>

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_metrics.h"

namespace lx::sdl {

// Keeps SDL_ttf initialised while alive (SDL_ttf counts nested initialisations).
class TtfLibrary {
public:
    TtfLibrary();
    ~TtfLibrary();
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

class FontSet {
public:
    // Opens Roboto-Bold.ttf and Roboto-Black.ttf in `folder`; nothing (and why) if that fails.
    static std::unique_ptr<FontSet> load(const std::filesystem::path& folder, std::string* error);
    // "assets/fonts" beside the running executable, or in a folder above it (so that every
    // binary of the build tree finds the build's asset folder).
    static std::filesystem::path defaultFolder();

    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // The face at a size in pixels (1 to 1000, in steps of an eighth of a pixel); null if
    // it cannot be opened. Glyphs are placed at fractions of a pixel and hinted only
    // vertically, so a text's width grows in proportion to the size: what is measured at
    // one size holds, scaled, at any other. A few faces of each font stay open, at the
    // sizes most recently used; a size not among them takes over the least recently used
    // face (the one handed back just before is never that one).
    TTF_Font* font(Font f, float pixelSize);
    static constexpr std::size_t facesPerFont = 3;
    static constexpr int sizeSteps = 8;  // steps per pixel

private:
    FontSet() = default;
    struct Open {
        Font font;
        int steps;  // the size in eighths of a pixel
        TTF_Font* handle;
    };
    TtfLibrary ttf_;
    std::vector<unsigned char> data_[2];
    std::list<Open> open_;  // most recently used first
};

// Text metrics from the real faces. Needs no window, so tests and tools measure exactly
// as the game does.
class TtfTextMetrics : public TextMetrics {
public:
    explicit TtfTextMetrics(FontSet& fonts) : fonts_(fonts) {}
    float width(Font font, float size, std::string_view utf8) const override;
    float lineHeight(Font font, float size) const override;
    InkExtent ink(Font font, float size, std::string_view utf8) const override;

private:
    // Measured at a large size and scaled, so rounding to whole pixels stays negligible.
    static constexpr int referenceSize = 128;
    FontSet& fonts_;
};

}  // namespace lx::sdl
