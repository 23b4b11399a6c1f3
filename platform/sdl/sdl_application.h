#pragma once
// The application as the system sees it: background and foreground, the device keys and
// leaving. The loop feeds it SDL's events; it decides what the game hears.

#include <cstdint>

#include "platform/device_application.h"

namespace lx::sdl {

class SdlApplication : public DeviceApplication {
public:
    explicit SdlApplication(Stores& stores);

    // The moment SDL stamped on an event (its low 32 bits of milliseconds), on the same
    // scale; an unstamped event (0) counts as now.
    std::int64_t millisAt(std::uint32_t sdlTimestamp) const;
    void setTextInput(bool on) override;

protected:
    std::int64_t realMillis() const override;
};

}  // namespace lx::sdl
