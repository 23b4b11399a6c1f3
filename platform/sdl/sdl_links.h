#pragma once
#include "platform/links.h"

namespace lx::sdl {

// Addresses open in the system's browser or store app. The desktop has no share sheet: the
// text goes to the clipboard, ready to paste.
class SdlLinks : public Links {
public:
    void open(const std::string& address) override;
    void share(const std::string& shortText, const std::optional<std::string>& picture,
               const std::string& longText) override;
};

}  // namespace lx::sdl
