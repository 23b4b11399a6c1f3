#pragma once
// The more-games button whose target the promo server chooses ("btnPhoneMore"). Made, it
// asks the server once; an answer that names an app makes a press open that app's page in
// the store app, any other answer leaves the button without action, and no answer at all
// hides it while its screen is shown.

#include <optional>
#include <string>
#include <string_view>

#include "platform/handle.h"
#include "platform/http.h"
#include "platform/node.h"
#include "platform/services.h"
#include "sharing/settings.h"

namespace lx::sharing {

// The store id that follows the first "?id=" of a link, to its end. Only 1 to 150 ASCII
// letters, digits, '.' and '_', in names joined by single dots, make an id, so what the
// server sends can never choose another kind of address than a store page.
std::optional<std::string> storeIdFromLink(std::string_view link);
// The form's "{id}" replaced by the id.
std::string storePage(std::string_view form, std::string_view id);
// The promo request: "promo/loadAndroidIcon.php?num" and the number from [0, 1) (cut, never
// rounded, to six places), which only keeps caches out.
std::string promoAddress(std::string_view base, double number);

class PromoButton : public Node {
public:
    enum class State {
        Asking,  // no answer yet: without action
        Live,    // a press opens target()
        Inert,   // the answer named no app: without action
        Hidden,  // the request failed
    };
    static constexpr float width = 164, height = 48;

    // Sends the request at once; the answer comes later, and never after the button is gone.
    PromoButton(Services& services, const Settings& settings);

    State state() const { return state_; }
    // The store page a press opens (empty unless Live).
    const std::string& target() const { return target_; }

private:
    void answered(const HttpResult& result);
    void setState(State s);

    Links& links_;
    std::string storePageForm_;
    State state_ = State::Asking;
    std::string target_;
    Handle request_;
};

}  // namespace lx::sharing
