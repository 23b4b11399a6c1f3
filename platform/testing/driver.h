#pragma once
// The headless test driver: every platform service over a virtual clock, with the
// doubles of the device's services, and helpers that press controls by instance names
// through the same hit testing that a finger goes through.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services.h"
#include "platform/testing/faulty_store_files.h"
#include "platform/testing/headless_application.h"
#include "platform/testing/headless_sound.h"
#include "platform/testing/recording_links.h"
#include "platform/testing/scripted_http.h"
#include "platform/testing/temp_folder.h"

namespace lx::testing {

class Driver {
public:
    struct Options {
        // Where the stores live; a fresh temporary folder (removed with the driver) if none.
        std::optional<std::filesystem::path> storeFolder;
        // The metrics of the text fields; FixedTextMetrics if none.
        const TextMetrics* metrics = nullptr;
        std::uint64_t seed = 1;
    };

    Driver();
    explicit Driver(Options options);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    Services& services() { return services_; }
    // The same services with another transport in place of the scripted one (a real
    // client against a real service).
    Services servicesWith(Http& http) {
        Services s = services_;
        return Services{s.stage, s.scheduler, s.tweens, s.sound,   s.stores, http,
                        s.links, s.app,       s.random, s.metrics, s.modules};
    }
    Stage& stage() { return stage_; }
    Node& root() { return stage_.root(); }
    Scheduler& scheduler() { return scheduler_; }
    Tweens& tweens() { return tweens_; }
    HeadlessSound& sound() { return sound_; }
    ScriptedHttp& http() { return http_; }
    RecordingLinks& links() { return links_; }
    HeadlessApplication& app() { return app_; }
    Stores& stores() { return stores_; }
    // The files under the stores, which fail on request.
    FaultyStoreFiles& storeFaults() { return faults_; }
    Random& random() { return random_; }
    const TextMetrics& metrics() const { return *metrics_; }
    ModuleRegistry& modules() { return modules_; }

    // The virtual clock in milliseconds.
    std::int64_t now() const { return scheduler_.now(); }
    // Moves the clock by `ms`: display frames at 60 per second (frame k at k*1000/60 ms,
    // rounded down) with the timers due in between at their exact times; HTTP answers
    // given so far reach their callers at the start of each step.
    void advance(std::int64_t ms);
    // One step without moving the clock: answers and timers already due, no frame.
    void step() { advance(0); }
    void seed(std::uint64_t n) { random_.seed(n); }

    // Input as a finger gives it. The control is found from the stage root by instance
    // names ("screen/mcWords/btnNext"); when the player could not press it the test fails
    // with the reason and nothing is sent. Each press is aimed after a look at the screen,
    // so it is never taken for the rest of a double tap; on a screen that is settling
    // (Stage::settle) the look lasts until it has settled, and the clock moves on so far.
    void press(std::string_view path);
    void release(std::string_view path);
    void tap(std::string_view path);
    void drag(std::string_view path, float dx, float dy);
    // The mouse wheel turned over the control (notches, positive away from the player).
    void wheel(std::string_view path, float notches);
    // The second tap of a double tap: the finger comes down again where it last pressed,
    // with no look at what the first tap did, and lifts there (at once, settling or not).
    void tapAgain();
    // Why the control cannot be pressed ("not found", "not shown: ...", "takes no input",
    // "covered by ...", "outside the stage", "presses are held while a transition runs");
    // empty when it can.
    std::string pressable(std::string_view path) const;
    // A point where a press reaches the control, if there is one.
    std::optional<Point> pressPoint(std::string_view path) const;
    // The controls (nodes with a press, release or drag handler) at or under `path` that
    // a finger could press now, in the order they are drawn; each path starts with `path`.
    std::vector<std::string> pressableControls(std::string_view path) const;

    // The device's side of the application.
    void background() { app_.background(); }
    void foreground() { app_.foreground(); }
    KeyEvent key(Key k) { return key(KeyEvent{k}); }
    KeyEvent key(KeyEvent k) {
        KeyEvent e = app_.key(k);
        scheduler_.runDeferred();
        return e;
    }
    // A letter or digit of the keyboard ('t', '1'); Escape is a back key from the keyboard.
    KeyEvent typeKey(char c) { return key(KeyEvent{Key::Character, c}); }
    KeyEvent escape() { return key(KeyEvent{Key::Back, 0, true}); }

    // Typing into the focused text field (the test fails when none has the focus).
    void type(std::string_view utf8);
    void backspace();
    // A key of the device's keyboard for a screen that types without a text field; false
    // when no listener heard it.
    bool key(const KeyPress& k);
    // Each letter of `letters` as a key of its own; false when one was not heard.
    bool typeKeys(std::string_view letters);

    // The node at `path` from the stage root; a path whose first name is not a child of
    // the root is looked for deeper (the shallowest match).
    Node* node(std::string_view path) const;
    // The text of a text field (the test fails when there is none by that path).
    std::string text(std::string_view path) const;

    // The current screen's label, through the probe the test (or a fixture) sets.
    void setScreenProbe(std::function<std::string()> probe) { screenProbe_ = std::move(probe); }
    std::string screen() const;

    const std::filesystem::path& storeFolder() const { return folder_; }
    std::filesystem::path storeFile(const std::string& name) const { return files_.fileOf(name); }
    // The store's file as it is on disk; null when there is no file. A file that is not
    // JSON fails the test and reads as null.
    nlohmann::json storeJson(const std::string& name) const;

    // What the app did with the device's services.
    const std::vector<HeadlessSound::Play>& sounds() const { return sound_.plays(); }
    const std::vector<std::string>& opened() const { return links_.opened(); }
    const std::vector<std::unique_ptr<ScriptedHttp::Request>>& requests() const { return http_.requests(); }

private:
    void runStep(std::int64_t t, bool frame);
    // A press by name: it starts a burst of taps of its own.
    void pressAimed(Point p);
    // Where a finger goes to act on the control; fails the test (nothing) when it cannot.
    std::optional<Point> fingerOn(std::string_view path, const char* action) const;

    Options options_;
    std::unique_ptr<TempFolder> temp_;
    std::filesystem::path folder_;
    std::unique_ptr<FixedTextMetrics> ownMetrics_;
    const TextMetrics* metrics_;
    Scheduler scheduler_;
    Tweens tweens_;
    FolderStoreFiles files_;
    FaultyStoreFiles faults_;
    Stores stores_;
    HeadlessSound sound_;
    ScriptedHttp http_;
    RecordingLinks links_;
    HeadlessApplication app_;
    Random random_;
    ModuleRegistry modules_;
    // After every service: the tree (and whatever the test put into it) goes first.
    Stage stage_;
    Services services_;
    std::int64_t nextFrame_ = 1;
    std::optional<Point> pressedAt_;
    std::optional<Point> lastPress_;  // where the last press by name came down
    std::function<std::string()> screenProbe_;
};

}  // namespace lx::testing
