// What the intro and the main menu look like. The logic that wires them is shell.cpp.

#include <array>
#include <string>

#include "platform/ui/modal.h"
#include "platform/ui/widgets.h"
#include "sharing/banners.h"
#include "sharing/share.h"
#include "shell/shell.h"

namespace lx {
namespace {

// The emblem pill of a tile. Roboto has no arrow glyph, so an arrow is drawn.
void addEmblem(Node& tile, const TextMetrics& m, std::string_view emblem, Colour colour, float top) {
    constexpr std::string_view arrow = "\xE2\x86\x92";
    constexpr float size = ui::sizeCaption, arrowW = 18, pad = 10, left = 18, h = 26;
    std::size_t at = emblem.find(arrow);
    std::string first(emblem.substr(0, at));
    std::string second = at == std::string_view::npos ? "" : std::string(emblem.substr(at + arrow.size()));
    float w1 = m.width(Font::Black, size, first);
    float w2 = second.empty() ? 0 : m.width(Font::Black, size, second);
    float w = pad * 2 + w1 + (second.empty() ? 0 : arrowW + w2);
    auto& bg = tile.add<Shape>("emblemBg");
    bg.roundRect(left, top, w, h, h / 2, colour);
    auto& t1 =
        ui::addText(tile, m, "emblem", first, left + pad, 0, size, ui::onPrimary, Align::Left, Font::Black);
    t1.y = top + h / 2 - t1.lineHeight() / 2;
    t1.backdrop = {left, top, w, h};
    if (second.empty()) return;
    float ax = left + pad + w1, ay = top + h / 2;
    bg.polyline({{ax + 3, ay}, {ax + arrowW - 5, ay}}, 2.2f, ui::onPrimary);
    bg.polygon({{ax + arrowW - 8, ay - 4.5f}, {ax + arrowW - 2, ay}, {ax + arrowW - 8, ay + 4.5f}},
               ui::onPrimary);
    auto& t2 = ui::addText(tile, m, "emblem2", second, ax + arrowW, t1.y, size, ui::onPrimary, Align::Left,
                           Font::Black);
    t2.backdrop = t1.backdrop;
}

constexpr float tileW = 173, tileGapX = 12, tilesTop = 112;

// The tiles and the buttons below them: shorter when a banner stands at the foot.
struct MenuRows {
    float tileH, tileGapY, buttonH, buttonGap;
};
constexpr MenuRows roomyRows{82, 10, 56, 18};
constexpr MenuRows rowsAboveBanner{74, 8, 52, 12};
constexpr float bannerGap = 12;  // between the buttons and the banner

}  // namespace

void Shell::buildIntro(Node& layer, Scope& scope) {
    const TextMetrics& m = services_.metrics;
    layer.takesInput = false;  // the intro takes no input
    layer.childrenTakeInput = false;
    ui::addBackground(layer);

    auto& logo = layer.add<Node>("mcLogo");
    logo.x = 195;
    logo.y = 290;
    auto& badge = logo.add<Shape>("badge");
    badge.circle(0, 0, 62, Colour::rgb(0xFFFFFF, 26));
    badge.circle(0, 0, 48, ui::primary);
    auto& letter = ui::addText(logo, m, "letter", "L", 0, 0, 56, ui::onPrimary, Align::Centre, Font::Black);
    letter.y = -letter.lineHeight() / 2;
    auto& title = ui::addText(layer, m, "tf_title", "LEXIMBA", 195, 372, ui::sizeTitle + 6, ui::text,
                              Align::Centre, Font::Black);
    auto& tagline = ui::addText(layer, m, "tf_tagline", "PLAY WITH ENGLISH", 195, 422, ui::sizeBody,
                                ui::textSecondary, Align::Centre);

    // The animation: the badge pops in, the name and the line beneath follow. It starts on
    // the display's first frame and moves its nodes from the next one on, so the intro's
    // first picture is the background alone: nothing of the badge or the names is drawn
    // (nor their faces rasterised) before the window first shows.
    logo.scaleX = logo.scaleY = 0.4f;
    logo.alpha = 0;
    title.alpha = 0;
    tagline.alpha = 0;
    title.y += 12;
    Handle& begin = scope.keep(Handle());
    begin = services_.scheduler.eachFrame([this, &begin, &logo, &title, &tagline, &scope] {
        begin.cancel();  // once
        scope.keep(services_.tweens.to(logo, Prop::Alpha, 1, 350));
        scope.keep(services_.tweens.to(logo, Prop::ScaleX, 1, 450));
        scope.keep(services_.tweens.to(logo, Prop::ScaleY, 1, 450));
        scope.keep(services_.scheduler.after(300, [this, &title, &scope] {
            scope.keep(services_.tweens.to(title, Prop::Alpha, 1, 400));
            scope.keep(services_.tweens.to(title, Prop::Y, title.y - 12, 400));
        }));
        scope.keep(services_.scheduler.after(650, [this, &tagline, &scope] {
            scope.keep(services_.tweens.to(tagline, Prop::Alpha, 1, 400));
        }));
    });
    // The last picture: on to the menu.
    scope.keep(services_.scheduler.after(introMs, [this] { screens_.go("menu"); }));
}

void Shell::buildMenu(Node& layer, Scope&) {
    const TextMetrics& m = services_.metrics;
    ui::addBackground(layer);

    // Header: the name and the overall score.
    ui::addText(layer, m, "tf_name", "LEXIMBA", ui::margin, 20, 30, ui::text, Align::Left, Font::Black);
    auto& scoreCard = layer.add<Shape>("scoreCard");
    scoreCard.roundRect(ui::margin, 64, 240, 34, 17, ui::withAlpha(ui::card, 230));
    auto& star = layer.add<Shape>("scoreStar");
    ui::drawStar(star, ui::margin + 19, 81, 20, ui::primary);
    auto& overallTf = ui::addText(layer, m, "tf_overall", "OVERALL: 0", ui::margin + 36, 0, ui::sizeBody,
                                  ui::text, Align::Left, Font::Black);
    overallTf.y = 81 - overallTf.lineHeight() / 2;

    // The random banner of the maker's other apps stands at the foot when the build has one.
    auto banner = sharing::makeRandomBanner(m, services_.links, services_.random, sharing_.bannerApps,
                                            Stage::width - 2 * ui::margin);
    const MenuRows rows = banner ? rowsAboveBanner : roomyRows;
    const float tileH = rows.tileH, tileGapY = rows.tileGapY;
    const float shorter = (roomyRows.tileH - tileH) / 2;  // what the tile's parts move up

    // The ten topic tiles, two columns.
    for (const TopicInfo& t : catalogue()) {
        int i = t.number - 1;
        float x = ui::margin + static_cast<float>(i % 2) * (tileW + tileGapX);
        float y = tilesTop + static_cast<float>(i / 2) * (tileH + tileGapY);
        auto& tile = layer.add<Node>("g" + std::to_string(t.number));
        tile.x = x;
        tile.y = y;
        tile.childrenTakeInput = false;  // the tile takes a press as a whole
        auto& bg = tile.add<Shape>("bg");
        bg.roundRect(0, 4, tileW, tileH, ui::corner, ui::shadow);
        bg.roundRect(0, 0, tileW, tileH, ui::corner, ui::card);
        bg.roundRect(7, 16, 5, tileH - 32, 2.5f, t.colour);
        auto& title = ui::addText(tile, m, "title", std::string(t.title), 18, 14 - shorter, 17, ui::text,
                                  Align::Left, Font::Black);
        title.backdrop = {0, 0, tileW, tileH};
        addEmblem(tile, m, t.tagline, t.colour, 44 - shorter);
    }

    // The boards and the submit button.
    const float by = tilesTop + 5 * tileH + 4 * tileGapY + rows.buttonGap;
    const float bh = rows.buttonH, mid = bh / 2;
    ui::ButtonStyle boards;
    boards.fill = ui::cardLight;
    boards.label = ui::text;
    auto& res = ui::addButton(layer, m, "btnRes", "", ui::margin, by, tileW, bh, boards);
    auto& resIcon = res.add<Shape>("icon");
    ui::drawTrophy(resIcon, 34, mid, 28, ui::primary);
    ui::addText(res, m, "label", "BOARDS", 100, mid - m.lineHeight(Font::Bold, ui::sizeBody) / 2,
                ui::sizeBody, ui::text, Align::Centre);
    auto& sub = ui::addButton(layer, m, "btnSubmit", "", ui::margin + tileW + tileGapX, by, tileW, bh);
    auto& subIcon = sub.add<Shape>("icon");
    ui::drawUpload(subIcon, 30, mid, 26, ui::onPrimary);
    ui::addText(sub, m, "label", "SUBMIT TOTAL", 102, mid - m.lineHeight(Font::Bold, 16) / 2, 16,
                ui::onPrimary, Align::Centre);

    if (banner) {
        banner->x = ui::margin;
        banner->y = by + bh + bannerGap;
        layer.addChild(std::move(banner));
    }

    // The update notice, shown once.
    auto& update = layer.add<ui::Modal>("mcUpdate");
    ui::addCard(update, "card", 28, 190, 334, 250, ui::card, 18);
    auto& ribbon = update.add<Shape>("ribbon");
    ribbon.roundRect(28, 190, 334, 56, 18, ui::primary);
    ribbon.rect(28, 226, 334, 20, ui::primary);
    ui::addText(update, m, "tf_title", "WHAT'S NEW", 195, 203, 24, ui::onPrimary, Align::Centre, Font::Black);
    auto& body = ui::addText(update, m, "tf_body",
                             "TEN TOPICS TO PLAY, YOUR BEST SCORES AND SCORE HISTORIES, AND ONLINE BOARDS TO "
                             "BEAT. CLOSE THIS NOTE, THEN TAP A TOPIC!",
                             48, 262, 17, ui::text);
    body.boxWidth = 294;
    body.wrap = true;
    body.align = Align::Centre;
    ui::ButtonStyle ok;
    auto& close = ui::addButton(update, m, "btnClose", "GOT IT", 125, 370, 140, 48, ok);
    (void)close;

    // The rating prompt: kept hidden on this screen.
    auto& dialog = layer.add<ui::Modal>("dialog");
    ui::addCard(dialog, "card", 40, 220, 310, 200);
    ui::addText(dialog, m, "tf_title", "ENJOYING LEXIMBA?", 195, 250, 22, ui::text, Align::Centre,
                Font::Black);
    ui::addButton(dialog, m, "btnYes", "RATE IT", 70, 340, 120, 48);
    ui::addButton(dialog, m, "btnNo", "LATER", 200, 340, 120, 48, ui::ButtonStyle{ui::cardLight, ui::text});

    buildPopup(layer);
}

namespace {
// The popup: its card below the gear, its rows and their pitch.
constexpr float px = 134, py = 64, pw = 240;
constexpr float rowPitch = 52, rowH = 48;
constexpr float rateTop = py + 242;                  // the rate row, below the second line
constexpr float endWithRate = py + 302;              // where the rows end with the rate row
constexpr float endWithoutRate = py + 236;           // and without it
constexpr float popupBannerGap = 2, bottomPad = 12;  // the banner below the last row
}  // namespace

void Shell::layOutPopup(Node& popup, bool withRate) {
    float end = withRate ? endWithRate : endWithoutRate;
    if (Node* banner = popup.child("mcBanner")) {
        banner->x = px + 8;
        banner->y = end + popupBannerGap;
        end = banner->y + sharing::Banner::height + bottomPad;
    }
    auto* bc = dynamic_cast<Shape*>(popup.child("bc"));
    if (!bc) return;
    float h = end - py;
    bc->clear();
    bc->roundRect(px, py + 4, pw, h, ui::corner, ui::shadow);
    bc->roundRect(px, py, pw, h, ui::corner, ui::cardLight);
    bc->polygon({{px + pw - 34, py}, {px + pw - 22, py - 10}, {px + pw - 10, py}}, ui::cardLight);
}

void Shell::buildPopup(Node& layer) {
    const TextMetrics& m = services_.metrics;
    auto& popup = layer.add<Node>("btnMenu");
    popup.add<Shape>("bc");

    ui::ButtonStyle row;
    row.fill = ui::withAlpha(ui::card, 0);
    row.label = ui::text;
    row.shadow = false;
    auto rowButton = [&](const char* name, float y) -> Node& {
        auto& b = ui::addButton(popup, m, name, "", px + 8, y, pw - 16, rowH, row);
        return b;
    };
    auto rowLabel = [&](Node& b, const char* text, int lookTag = 0) {
        auto& t = ui::addText(b, m, "label", text, 48, 24 - m.lineHeight(Font::Bold, 17) / 2, 17, ui::text);
        t.lookTag = lookTag;
    };

    auto& mute = rowButton("btnMute", py + 10);
    ui::addMuteIcons(mute, 22, 24, 26);
    rowLabel(mute, "SOUND: ON", 1);
    rowLabel(mute, "SOUND: OFF", 2);

    auto& linka = popup.add<Shape>("linka");
    linka.rect(px + 16, py + 64, pw - 32, 1.5f, ui::line);

    auto& shareApp = rowButton("btnShare", py + 72);
    auto& shareIcon = shareApp.add<Shape>("icon");
    ui::drawShare(shareIcon, 22, 24, 22, ui::text);
    rowLabel(shareApp, "SHARE LEXIMBA");
    sharing::makeShareAppButton(shareApp, services_.links, sharing_.storeAddress);

    auto& about = rowButton("btnAbout", py + 72 + rowPitch);
    auto& aboutIcon = about.add<Shape>("icon");
    ui::drawStar(aboutIcon, 22, 24, 24, ui::primary);
    rowLabel(about, "MORE GAMES");

    auto& quit = rowButton("btnQuit", py + 72 + 2 * rowPitch);
    auto& quitIcon = quit.add<Shape>("icon");
    ui::drawCross(quitIcon, 22, 24, 22, ui::wrong);
    rowLabel(quit, "QUIT");

    auto& linka2 = popup.add<Shape>("linka2");
    linka2.rect(px + 16, rateTop - 10, pw - 32, 1.5f, ui::line);

    auto& rateBtn = rowButton("btnRate", rateTop);
    auto& heart = rateBtn.add<Shape>("icon");
    ui::drawHeart(heart, 22, 25, 22, ui::heart);
    rowLabel(rateBtn, "RATE LEXIMBA", 1);
    rowLabel(rateBtn, "THANK YOU!", 2);

    // One of the maker's other apps, below the rows.
    if (auto banner = sharing::makeSingleBanner(m, services_.links, sharing_.singleApp, pw - 16))
        popup.addChild(std::move(banner));
    layOutPopup(popup, true);

    // The toggle: a gear at the top right, shown in both states.
    ui::ButtonStyle gearStyle;
    gearStyle.fill = ui::card;
    auto& toggle = ui::addButton(popup, m, "btnClose", "", 330, 14, 44, 44, gearStyle);
    auto& gear = toggle.add<Shape>("icon");
    ui::drawGear(gear, 22, 22, 30, ui::text);

    for (const char* name : popupParts)
        if (Node* part = popup.child(name)) part->visible = false;
}

}  // namespace lx
