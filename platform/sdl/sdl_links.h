#pragma once
#include "platform/links.h"
#include "platform/ui/toast.h"

namespace lx::sdl {

// Addresses open in the system's browser or store app. A desktop has no share sheet: the
// long text (which holds the address) goes to the clipboard, ready to paste, and a short
// confirmation at the top of the stage says so, then fades.
class SdlLinks : public Links {
public:
    static constexpr const char* copiedText = "COPIED, READY TO PASTE";
    static constexpr const char* notCopiedText = "COULD NOT COPY THE TEXT";

    SdlLinks(Node& root, const TextMetrics& metrics, Scheduler& scheduler, Tweens& tweens);
    void open(const std::string& address) override;
    void share(const std::string& shortText, const std::optional<std::string>& picture,
               const std::string& longText) override;
    const ui::Toast& toast() const { return toast_; }

private:
    ui::Toast toast_;
};

}  // namespace lx::sdl
