#pragma once
#include <cstdint>
#include <functional>

namespace lx {

// The device's keys (back, menu, search) and the few keys of a keyboard that a player
// may answer with: the arrows left and right, letters and digits.
enum class Key { Back, Menu, Search, Left, Right, Enter, Character, Other };

struct KeyEvent {
    Key key = Key::Other;
    char character = 0;   // Key::Character: the letter (lower case) or the digit
    bool escape = false;  // Key::Back given by a keyboard's Escape key, not by the device's back key
    // Set by a handler to keep the system from its own handling (back leaves the app).
    bool suppressSystem = false;
};

// The application as the system sees it.
class Application {
public:
    struct Handlers {
        std::function<void()> deactivate;  // going to the background
        std::function<void()> activate;    // coming back
        std::function<void(KeyEvent&)> keyDown;
    };
    virtual ~Application() = default;
    virtual void setHandlers(Handlers h) = 0;
    // Ends the app after the current step: stores with pending writes are flushed first.
    virtual void exit() = 0;
    virtual std::int64_t millisSinceStart() const = 0;
    // Shows or hides the device's own keyboard for typing into a text field.
    virtual void setTextInput(bool on) = 0;
};

}  // namespace lx
