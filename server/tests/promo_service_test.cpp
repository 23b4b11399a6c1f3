// The antonyms topic's more-games button over the game's own HTTP client against the real
// service's promo answer.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/sdl/curl_http.h"
#include "platform/testing/driver.h"
#include "service_harness.h"
#include "sharing/promo_button.h"

namespace lx::server {
namespace {

using lx::sharing::PromoButton;

class PromoOverTheWire : public BothStores {
protected:
    PromoButton& make(unsigned short port) {
        lx::sharing::Settings settings;
        settings.promoBase = "http://127.0.0.1:" + std::to_string(port) + "/";
        settings.storePageForm = "https://store.test/apps/{id}";
        return d.root().add<PromoButton>(svc, settings);
    }
    // Runs the loop until the button has its answer or five seconds have passed.
    bool answered(const PromoButton& b) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (b.state() == PromoButton::State::Asking && std::chrono::steady_clock::now() < end) {
            http.poll();
            d.advance(16);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return b.state() != PromoButton::State::Asking;
    }

    lx::testing::Driver d;
    lx::sdl::CurlHttp http;
    lx::Services svc = d.servicesWith(http);
};

TEST_P(PromoOverTheWire, TheOperatorsAppBecomesWhatAPressOpens) {
    unsigned short port = start({"--promo-image", "https://promo.test/icon.png", "--promo-link",
                                 "market://details?id=app.other"})
                              .port();
    PromoButton& b = make(port);
    ASSERT_TRUE(answered(b));
    EXPECT_EQ(b.state(), PromoButton::State::Live);
    d.tap("btnPhoneMore");
    EXPECT_EQ(d.opened(), std::vector<std::string>{"https://store.test/apps/app.other"});
}

TEST_P(PromoOverTheWire, NoConfiguredImageOrAHostileLinkLeavesItInert) {
    const std::vector<std::vector<std::string>> configs{
        {},
        {"--promo-link", "market://details?id=app.other"},
        {"--promo-image", "icon.png", "--promo-link", "https://evil.test/?id=../../x"},
        {"--promo-image", "icon.png", "--promo-link", "javascript:alert(1)"},
    };
    for (const auto& config : configs) {
        if (!services_.empty()) services_.back()->stop();
        PromoButton& b = make(start(config).port());
        ASSERT_TRUE(answered(b));
        EXPECT_EQ(b.state(), PromoButton::State::Inert) << ::testing::PrintToString(config);
        EXPECT_TRUE(b.visible);
    }
    EXPECT_TRUE(d.opened().empty());
}

TEST_P(PromoOverTheWire, WithTheServiceGoneTheButtonIsHidden) {
    ServiceProcess& service = start();
    unsigned short port = service.port();
    service.stop();
    PromoButton& b = make(port);
    ASSERT_TRUE(answered(b));
    EXPECT_EQ(b.state(), PromoButton::State::Hidden);
    EXPECT_FALSE(b.visible);
}

TEST_P(PromoOverTheWire, TheServiceRefusesBadPromoRequestsAsItRefusesTheOthers) {
    ServiceProcess& service =
        start({"--promo-image", "icon.png", "--promo-link", "?id=app.other", "--base-path", "/leximba/"});
    HttpClient client(service.port());
    EXPECT_EQ(client.get("/leximba/promo/loadAndroidIcon.php?num0.5").body,
              "image=icon.png&link=%3Fid%3Dapp.other");
    EXPECT_EQ(client.request("POST", "/promo/loadAndroidIcon.php?num0.5", "x=1").status, 405);
    EXPECT_EQ(client.get("/promo/loadAndroidIcon.php?num" + std::string(3000, '1')).status, 414);
    EXPECT_EQ(HttpClient(service.port()).get("/promo/other.php").status, 404);
}

BOTH_STORES(PromoOverTheWire);

}  // namespace
}  // namespace lx::server
