// The more-games button whose target the promo server chooses: its request, and what each
// kind of answer makes of it.

#include <gtest/gtest.h>

#include <regex>

#include "platform/testing/driver.h"
#include "sharing/promo_button.h"

namespace lx::sharing {
namespace {

using testing::ScriptedHttp;

// Each test gets a fresh driver, and no button until make() or answered() runs. The driver's root
// owns the button; the pointer here only refers to it, so it dangles once the button is removed.
class PromoTest : public ::testing::Test {
protected:
    PromoTest() {
        settings.promoBase = "http://promo.test/";
        settings.storePageForm = "market://details?id={id}";
    }
    PromoButton& make() {
        button = &d.root().add<PromoButton>(d.services(), settings);
        return *button;
    }
    // A button made and answered with `result`, the answer delivered.
    PromoButton& answered(HttpResult result) {
        make();
        // Answers request 0, so this suits only the first button of a test. The answer reaches the
        // button in the step that follows.
        EXPECT_TRUE(d.http().answer(0, std::move(result)));
        d.step();
        return *button;
    }
    static HttpResult promo(const std::string& image, const std::string& link) {
        return ScriptedHttp::ok(UrlVars{{"image", image}, {"link", link}});
    }

    testing::Driver d;
    Settings settings;
    PromoButton* button = nullptr;
};

TEST_F(PromoTest, AsksThePromoServerOnceWithARandomNumberAndWaitsWithoutAction) {
    make();
    ASSERT_EQ(d.http().count(), 1u);
    const auto& request = d.http().request(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_TRUE(std::regex_match(request.url,
                                 std::regex(R"(http://promo\.test/promo/loadAndroidIcon\.php\?num0\.\d{6})")))
        << request.url;
    EXPECT_EQ(button->state(), PromoButton::State::Asking);
    EXPECT_TRUE(button->visible);
    // pressable() gives an empty text for a node that can be pressed, so a non-empty one means
    // that a press is blocked.
    EXPECT_NE(d.pressable("btnPhoneMore"), "");

    // A second button asks again, with its own number.
    d.root().add<PromoButton>(d.services(), settings);
    ASSERT_EQ(d.http().count(), 2u);
    EXPECT_NE(d.http().request(1).url, request.url);
}

TEST_F(PromoTest, TheNumberIsCutToSixPlacesAndNeverReadsAsOne) {
    EXPECT_EQ(promoAddress("b/", 0.0), "b/promo/loadAndroidIcon.php?num0.000000");
    // Rounding would give 0.123457 here, and 1.000000 for the 0.99999999 below; cutting keeps the
    // leading "num0." true for a number just under one.
    EXPECT_EQ(promoAddress("b/", 0.1234567), "b/promo/loadAndroidIcon.php?num0.123456");
    EXPECT_EQ(promoAddress("b/", 0.99999999), "b/promo/loadAndroidIcon.php?num0.999999");
}

TEST_F(PromoTest, AGoodAnswerMakesAPressOpenTheStorePageOfTheIdInTheLink) {
    answered(
        promo("https://promo.test/icon.png", "https://play.test/store/apps/details?id=app.other_one.v2"));
    EXPECT_EQ(button->state(), PromoButton::State::Live);
    EXPECT_EQ(d.pressable("btnPhoneMore"), "");
    d.tap("btnPhoneMore");
    d.tap("btnPhoneMore");
    // Only the id comes from the answer: it is put into storePageForm, so the https address in the
    // link is not itself opened.
    EXPECT_EQ(d.opened(), (std::vector<std::string>{"market://details?id=app.other_one.v2",
                                                    "market://details?id=app.other_one.v2"}));
    EXPECT_EQ(d.http().count(), 1u) << "the picture is not fetched";
}

TEST_F(PromoTest, ATransportErrorHidesTheButtonForAsLongAsItsScreenIsShown) {
    // The 503 carries an image and a well-formed id, so the status alone has to hide the button.
    for (HttpResult failure :
         {ScriptedHttp::failure("no connection"), ScriptedHttp::ok("image=x&link=?id=a", 503)}) {
        // The old button leaves first, so that the name btnPhoneMore can find only the new one.
        if (button) d.root().removeChild(*button);
        d.http().clearRules();
        make();
        // Both rounds share one driver, so the newest request is the one to answer.
        d.http().answer(d.http().count() - 1, failure);
        d.step();
        EXPECT_EQ(button->state(), PromoButton::State::Hidden);
        d.advance(60'000);
        EXPECT_FALSE(button->visible);
        EXPECT_NE(d.pressable("btnPhoneMore"), "");
    }
    EXPECT_TRUE(d.opened().empty());
}

// The description serves twice: as the message of a failed check and, with its punctuation
// replaced, as the name of the test.
struct InertCase {
    const char* what;
    std::string body;
};

class PromoInert : public PromoTest, public ::testing::WithParamInterface<InertCase> {};

TEST_P(PromoInert, LeavesTheButtonShownButWithoutAction) {
    answered(ScriptedHttp::ok(GetParam().body));
    EXPECT_EQ(button->state(), PromoButton::State::Inert) << GetParam().what;
    EXPECT_TRUE(button->visible);
    EXPECT_EQ(button->target(), "");
    EXPECT_NE(d.pressable("btnPhoneMore"), "");
    button->onPress();  // even a press that got there opens nothing
    EXPECT_TRUE(d.opened().empty());
}

// Encodes the whole link, so that a '&' or '%' in the id arrives as part of it. With
// "app.other&referrer=x" the answer still has just two variables, and it is the id that has to be
// refused for its '&'.
std::string withId(const std::string& id) {
    return UrlVars{{"image", "icon.png"}, {"link", "market://details?id=" + id}}.encode();
}

// The first two cases carry a good link, so the missing or empty image alone makes the button
// inert, although the picture is not fetched even for a good answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, PromoInert,
    ::testing::Values(
        InertCase{"no image", "link=market%3A%2F%2Fdetails%3Fid%3Dapp.other"},
        InertCase{"an empty image", "image=&link=market%3A%2F%2Fdetails%3Fid%3Dapp.other"},
        InertCase{"an empty answer", ""}, InertCase{"not URL-encoded variables", "image=%zz&link=x"},
        InertCase{"no link", "image=icon.png"},
        InertCase{"a link without ?id=",
                  UrlVars{{"image", "i.png"}, {"link", "https://evil.test/app.other"}}.encode()},
        InertCase{"an empty id", withId("")}, InertCase{"a space", withId("app other")},
        InertCase{"a slash", withId("app/other")}, InertCase{"a climb", withId("..")},
        InertCase{"a climb inside", withId("app..other")}, InertCase{"a leading dot", withId(".app")},
        InertCase{"a scheme", withId("javascript:alert(1)")},
        InertCase{"an address", withId("https://evil.test")},
        InertCase{"a second variable", withId("app.other&referrer=x")},
        InertCase{"151 characters", withId(std::string(151, 'a'))},
        InertCase{"non-ASCII", withId("app.\xC3\xA9t\xC3\xA9")},
        InertCase{"a percent escape", withId("app%2Fother")},
        InertCase{"a control character", UrlVars{{"image", "i.png"}, {"link", "?id=app\tx"}}.encode()}),
    [](const ::testing::TestParamInfo<InertCase>& info) {
        // gtest needs these names unique and free of spaces and punctuation: "a link without ?id="
        // turns into "a_link_without__id_". Two descriptions that differ only in punctuation would
        // clash.
        std::string name;
        for (char c : std::string(info.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(StoreId, TakesWhatFollowsTheFirstIdMarkUpToOneHundredAndFiftyCharacters) {
    EXPECT_EQ(storeIdFromLink("market://details?id=app.other"), "app.other");
    EXPECT_EQ(storeIdFromLink("?id=A_b.9"), "A_b.9");
    // Searching for the last mark would give the valid id "c"; from the first mark it is
    // "a.b?id=c", which is refused for its '?' and '='.
    EXPECT_EQ(storeIdFromLink("x?id=a.b?id=c"), std::nullopt) << "the rest is the id, '?' and all";
    EXPECT_EQ(storeIdFromLink("?id=" + std::string(150, 'z')), std::string(150, 'z'));
    EXPECT_EQ(storeIdFromLink("?id=" + std::string(151, 'z')), std::nullopt);
    EXPECT_EQ(storePage("market://details?id={id}", "app.x"), "market://details?id=app.x");
    EXPECT_EQ(storePage("https://store.test/{id}/page", "app.x"), "https://store.test/app.x/page");
}

TEST_F(PromoTest, AButtonGoneBeforeTheAnswerNeverHearsIt) {
    make();
    d.root().removeChild(*button);
    // A good answer, so that a handler still listening would act on a button that no longer
    // exists.
    d.http().answer(0, promo("icon.png", "?id=app.other"));
    d.advance(100);
    EXPECT_TRUE(d.http().request(0).cancelled());
    EXPECT_TRUE(d.opened().empty());
}

}  // namespace
}  // namespace lx::sharing
