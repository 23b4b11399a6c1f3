#pragma once
// The device services in a browser: the application, stores in localStorage, HTTP through
// fetch, links and sharing, and sound through Web Audio.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_application.h"
#include "platform/http.h"
#include "platform/links.h"
#include "platform/sound.h"
#include "platform/store.h"
#include "platform/ui/toast.h"

namespace lx::web {

// The game's clock on the page's (performance.now); typing through the page's typing
// field, which brings up a phone's own keyboard.
class WebApplication : public DeviceApplication {
public:
    explicit WebApplication(Stores& stores);
    void setTextInput(bool on) override;

protected:
    std::int64_t realMillis() const override;
};

// Each store is one localStorage value under "leximba/<name>.json", holding what the
// desktop's file holds; a flush writes it whole. A value that cannot be parsed is kept
// aside under "leximba/<name>.unreadable-<time>.json", never over another. A storage that
// refuses reads (disabled by the browser) reads as failed, not as missing. Several stores
// written together go first into one value, "leximba/stores.journal", which a page that
// closed mid-commit completes before anything else is read or written.
//
// Only the page that holds the profile writes: until this page holds it (and whenever it
// does not) every write, keeping aside and journal completion is refused, and the storage
// is left exactly as it is.
class LocalStoreFiles : public StoreFiles {
public:
    static std::string keyOf(const std::string& name);
    static constexpr const char* journalKey = "leximba/stores.journal";
    Read read(const std::string& name) override;
    bool write(const std::string& name, const std::string& content) override;
    bool writeTogether(const std::vector<Entry>& entries) override;
    void keepAside(const std::string& name) override;
    bool keepCopy(const std::string& name) override;
    // The page has just taken the profile: the journal another page may have left is read
    // and completed, before anything is read or written.
    void takeCharge();

private:
    static bool mayWrite();
    bool completeJournal();
    std::vector<Entry> journal_;
};

// fetch to the service: answered from the page's event loop, never inside get()/post().
class WebHttp : public Http {
public:
    static constexpr int timeoutMs = 20000;
    ~WebHttp() override;
    Handle get(const std::string& url, Done done) override;
    Handle post(const std::string& url, const UrlVars& form, Done done) override;
    // The browser's answer to request `id`: a status (0 when none came), the body and why
    // it failed (empty when the transfer completed).
    void answer(int id, int status, std::string body, const std::string& error);

private:
    struct Request {
        std::shared_ptr<CancelToken> token;
        Done done;
    };
    Handle start(const std::string& url, const std::string* form, Done done);
    int nextId_ = 1;
    std::map<int, Request> requests_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Addresses open in a new tab. Sharing goes to the system's share sheet where the browser
// has one, else the long text (which holds the address) to the clipboard, confirmed by a
// short note at the top of the stage as on the desktop.
class WebLinks : public Links {
public:
    static constexpr const char* copiedText = "COPIED, READY TO PASTE";
    static constexpr const char* notCopiedText = "COULD NOT COPY THE TEXT";
    WebLinks(Node& root, const TextMetrics& metrics, Scheduler& scheduler, Tweens& tweens);
    void open(const std::string& address) override;
    void share(const std::string& shortText, const std::optional<std::string>& picture,
               const std::string& longText) override;
    // How a share went: 1 through the sheet, 2 copied, 0 neither.
    void shared(int how);

private:
    ui::Toast toast_;
};

// The synthesised effects as Web Audio buffers. Silent until the page's first press or key
// (browsers open audio only then); until then every play is silent, never kept for later.
class WebSound : public Sound {
public:
    Handle play(std::string_view effect, double volume = 1, int furtherPlays = 0, int startMs = 0) override;
    void setGlobalVolume(double v) override;
    double globalVolume() const override { return global_; }
    void stopAll() override;

    // The audio output is open at `sampleRate`: makes every effect.
    void start(int sampleRate);
    // Play `id` has played out.
    void ended(int id);

private:
    struct Playing {
        std::weak_ptr<CancelToken> token;
        double volume;
    };
    bool ready_ = false;
    std::vector<std::string_view> names_;
    std::map<int, Playing> playing_;
    double global_ = 1;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lx::web
