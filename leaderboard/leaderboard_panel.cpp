#include "leaderboard/leaderboard_panel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "leaderboard/entry.h"
#include "platform/ui/modal.h"
#include "platform/ui/widgets.h"
#include "sharing/share.h"
#include "topic_frame/catalogue.h"
#include "topic_frame/round_kit/keyboard.h"

namespace lx {
namespace {

using leaderboard::fitText;
using leaderboard::Period;
using leaderboard::shrinkText;

constexpr float W = LeaderboardPanel::designWidth;
constexpr float H = LeaderboardPanel::designHeight;
constexpr float cardRadius = 22;
constexpr Colour well = Colour::rgb(0x1B2A4A);  // sunk areas: the name box, the tab bar

constexpr const char* nameChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The results screen's list window, in screen units.
constexpr float listX = 16;
constexpr float listTop = 180;
constexpr float listHeight = LeaderboardPanel::visibleRows * leaderboard::entryHeight;
constexpr float wheelStep = 2 * leaderboard::entryHeight;  // how far a notch of the wheel scrolls

// The name field: the box, and the room its text has beside the caret.
constexpr float nameBoxY = 206, nameBoxH = 60;
constexpr float nameRoom = W - 80;
constexpr float nameSize = 26;
// The type the name may shrink to: at it even the widest letters fill less than the room.
constexpr float nameMinSize = 8;
constexpr float caretH = 30;

ui::ButtonStyle secondaryStyle() {
    ui::ButtonStyle s;
    s.fill = ui::cardLight;
    s.label = ui::text;
    return s;
}

// A heading: an icon drawn beside a centred title, the pair centred on the card.
void addHeading(Node& layer, const TextMetrics& m, const std::string& title, const std::string& subtitle) {
    auto& t = ui::addText(layer, m, "tf_title", title, 0, 20, 28, ui::text, Align::Centre, Font::Black);
    float iconSize = 30;
    float total = iconSize + 10 + t.textWidth();
    float left = (W - total) / 2;
    t.x = left + iconSize + 10 + t.textWidth() / 2;
    auto& icon = layer.add<Shape>("icon");
    ui::drawTrophy(icon, left + iconSize / 2, 20 + t.lineHeight() / 2, iconSize, ui::primary);
    icon.takesInput = false;
    ui::addText(layer, m, "tf_board", subtitle, W / 2, 60, ui::sizeCaption, ui::textSecondary, Align::Centre);
}

// A backspace key's mark: a left-pointing tag with a cross in it.

// A ring of dots that fade one after another: turned, it says that something is under way.
void drawSpinner(Shape& s, float radius) {
    for (int i = 0; i < 10; ++i) {
        float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / 10;
        auto alpha = static_cast<std::uint8_t>(60 + 19 * i);
        float dot = radius / 22 * (3 + 0.35f * static_cast<float>(i));
        s.circle(radius * std::cos(a), radius * std::sin(a), dot, ui::withAlpha(ui::primary, alpha));
    }
}

// Puts an icon at the left of a button's label, the pair centred on the button.
void addButtonIcon(Node& button, float w, float h, void (*draw)(Shape&, float, float, float, Colour),
                   Colour c) {
    TextField* label = ui::buttonLabel(button);
    float iconSize = 22, gap = 8;
    float labelWidth = label ? label->textWidth() : 0;
    float left = (w - iconSize - gap - labelWidth) / 2;
    if (label) label->x = left + iconSize + gap + labelWidth / 2;
    auto& icon = button.add<Shape>("icon");
    draw(icon, left + iconSize / 2, h / 2, iconSize, c);
}

}  // namespace

LeaderboardPanel::LeaderboardPanel(Services& services, LeaderboardHost& host, LeaderboardSettings settings,
                                   LeaderboardHost::Screen first, std::int64_t points)
    : Node("leaderboardMain"),
      s_(services),
      host_(host),
      settings_(std::move(settings)),
      points_(points),
      screens_(*this) {
    // The panel covers the whole stage: what lies beneath takes no presses while it is open.
    auto& backdrop = add<Shape>("mcDim");
    backdrop.rect(0, 0, Stage::width / panelScale, Stage::height / panelScale, ui::modalDim);
    screens_.add("submit", [this](Node& layer, Scope& scope) { buildSubmit(layer, scope); });
    screens_.add("results", [this](Node& layer, Scope& scope) { buildResults(layer, scope); });
    screens_.go(first == LeaderboardHost::Screen::Submit ? "submit" : "results");
}

LeaderboardPanel::~LeaderboardPanel() = default;

void LeaderboardPanel::placeScreen(Node& layer) const {
    layer.x = (Stage::width / panelScale - W) / 2;
    layer.y = (Stage::height / panelScale - H) / 2;
}

Node* LeaderboardPanel::control(std::string_view path) const {
    return const_cast<LeaderboardPanel*>(this)->screens_.layer().find(path);
}

TextField* LeaderboardPanel::nameField() const {
    return screen() == "submit" ? dynamic_cast<TextField*>(control("tf_name")) : nullptr;
}

std::string LeaderboardPanel::boardTitle() const {
    int game = host_.boardGame(), mode = host_.boardMode();
    if (game == overallGame && mode == totalMode) return "OVERALL SCORE";
    const TopicInfo* topic = game == overallGame ? nullptr : topicByGame(game);
    std::string title = game == overallGame ? "LEXIMBA"
                        : topic             ? std::string(topic->title)
                                            : "GAME " + std::to_string(game);
    if (mode == totalMode) return title + " \u00B7 TOTAL";
    if (mode != 0) return title + " \u00B7 MODE " + std::to_string(mode);
    return title;
}

// ---- submit screen ----

void LeaderboardPanel::buildSubmit(Node& layer, Scope&) {
    const TextMetrics& m = s_.metrics;
    placeScreen(layer);
    ui::addCard(layer, "bg", 0, 0, W, H, ui::card, cardRadius);
    addHeading(layer, m, "SEND YOUR SCORE", boardTitle());

    // The score to send, on a pill of its own.
    auto& pill = layer.add<Shape>("scorePill");
    pill.roundRect(W / 2 - 110, 88, 220, 84, 42, ui::cardLight);
    auto& score = ui::addText(layer, m, "score", std::to_string(points_), W / 2, 94, 44, ui::primary,
                              Align::Centre, Font::Black);
    shrinkText(score, 200, 14);  // shrunk, never cut: it is the number sent and shared
    ui::addText(layer, m, "tf_points", "POINTS", W / 2, 146, ui::sizeCaption, ui::textSecondary,
                Align::Centre);

    // The nickname.
    ui::addText(layer, m, "tf_nameLabel", "YOUR NICKNAME", 28, 186, ui::sizeCaption, ui::textSecondary);
    auto& box = layer.add<Shape>("nameBox");
    box.roundRect(22, nameBoxY, W - 44, nameBoxH, 16, ui::primary);
    box.roundRect(24, nameBoxY + 2, W - 48, nameBoxH - 4, 14, well);
    auto& name = ui::addText(layer, m, "tf_name", host_.playerNick(), W / 2, 0, nameSize, ui::text,
                             Align::Centre, Font::Black);
    name.editable = true;
    name.restrictTo = nameChars;
    name.maxChars = maxNameChars;
    name.onChange = [this] { nameChanged(); };
    auto& caret = layer.add<Shape>("mcCaret");
    caret.roundRect(0, 0, 3, caretH, 1.5f, ui::primary);
    caret.takesInput = false;
    nameChanged();

    ui::addText(layer, m, "tf_info", "", W / 2, 274, ui::sizeCaption, ui::wrong, Align::Centre, Font::Black);

    // The keys, with the erase key closing the bottom row.
    KeyboardLayout keys;
    keys.top = 300;
    keys.width = W;
    Keyboard kb = addKeyboard(
        layer, m, nameKeyChars, keys, [this](const std::string& c) { writeChar(c); }, [this] { erase(); });
    const float row3 = kb.bottom - keys.keyHeight;
    const float keyH = keys.keyHeight;

    // Send, share and close.
    const float buttonsTop = row3 + keyH + 22;
    ui::ButtonStyle big;
    big.size = 20;
    big.font = Font::Black;
    Node& send = ui::addButton(layer, m, "btnSubmit", "SEND SCORE", 24, buttonsTop, W - 48, 58, big);
    addButtonIcon(send, W - 48, 58, ui::drawUpload, ui::onPrimary);
    send.onPress = [this] { submitMe(); };
    const float halfW = (W - 48 - 12) / 2;
    Node& shareButton =
        ui::addButton(layer, m, "btnShare", "SHARE", 24, buttonsTop + 72, halfW, 52, secondaryStyle());
    addButtonIcon(shareButton, halfW, 52, ui::drawShare, ui::text);
    s_.links.prepareShare();
    shareButton.onPress = [this] { share(); };
    Node& close = ui::addButton(layer, m, "btnClose2", "CLOSE", 24 + halfW + 12, buttonsTop + 72, halfW, 52,
                                secondaryStyle());
    addButtonIcon(close, halfW, 52, ui::drawCross, ui::text);
    close.onPress = [this] {
        releaseFocus();
        host_.closeLeaderboard();
    };

    ui::addText(layer, m, "tf_hint", "LETTERS A TO Z \u00B7 THE FIRST 20 ARE SENT", W / 2, H - 40,
                ui::sizeCaption, ui::textSecondary, Align::Centre);

    buildSending(layer, buttonsTop, row3 + keyH);
    buildConsent(layer);
    s_.stage.setFocus(&name);
}

void LeaderboardPanel::buildSending(Node& layer, float buttonTop, float keysBottom) {
    const TextMetrics& m = s_.metrics;
    // While a send is under way the name and the keys lie under a veil that takes their
    // presses, so that nothing moves or changes until the answer comes.
    auto& veil = layer.add<Shape>("mcBusy");
    veil.roundRect(12, nameBoxY - 4, W - 24, keysBottom - nameBoxY + 8, 16, ui::withAlpha(ui::card, 150));
    veil.visible = false;
    // In the send button's place: the spinner and what is going on.
    auto& sending = layer.add<Node>("mcSending");
    sending.takesInput = false;
    sending.childrenTakeInput = false;
    auto& pill = sending.add<Shape>("bg");
    pill.roundRect(24, buttonTop, W - 48, 58, ui::corner, well);
    auto& label = ui::addText(sending, m, "tf_sending", "SENDING\u2026", 0, 0, 20, ui::textSecondary,
                              Align::Left, Font::Black);
    const float spinnerSize = 24, gap = 12;
    float left = (W - spinnerSize - gap - label.textWidth()) / 2;
    label.x = left + spinnerSize + gap;
    label.y = buttonTop + (58 - label.lineHeight()) / 2;
    auto& spinner = sending.add<Shape>("spinner");
    drawSpinner(spinner, spinnerSize / 2);
    spinner.x = left + spinnerSize / 2;
    spinner.y = buttonTop + 29;
    sending.visible = false;
}

void LeaderboardPanel::setSending(bool on) {
    sending_ = on;
    if (Node* veil = control("mcBusy")) veil->visible = on;
    if (Node* sending = control("mcSending")) sending->visible = on;
    if (TextField* name = nameField()) name->editable = !on;  // nor does the device's keyboard type
    if (on)
        spin("mcSending/spinner");
    else
        spin_.cancel();
}

void LeaderboardPanel::buildConsent(Node& layer) {
    const TextMetrics& m = s_.metrics;
    auto& consent = layer.add<Node>("consent");
    // Over the whole card, so that nothing beneath is pressed while the question stands.
    auto& shade = consent.add<Shape>("shade");
    shade.roundRect(0, 0, W, H, cardRadius, Colour::rgb(0x0E1830, 200));
    const float top = 150, h = 330;
    ui::addCard(consent, "box", 20, top, W - 40, h, ui::cardLight, 18);
    auto& icon = consent.add<Shape>("icon");
    icon.circle(W / 2, top + 46, 28, ui::primary);
    ui::drawUpload(icon, W / 2, top + 46, 30, ui::onPrimary);
    auto& title = ui::addText(consent, m, "tf_title", "SHOW YOUR SCORE ONLINE?", W / 2, top + 88, 22,
                              ui::text, Align::Centre, Font::Black);
    fitText(title, W - 72, 16);
    auto& body = consent.add<TextField>(m, "tf_text");
    body.setStyle(Font::Bold, 16, ui::textSecondary, Align::Centre);
    body.boxWidth = W - 88;
    body.wrap = true;
    body.setText(
        "YOUR NICKNAME AND SCORE GO TO THE LEADERBOARD, WHERE EVERY PLAYER CAN SEE THEM. "
        "WE ASK ONLY ONCE.");
    body.x = 44;
    body.y = top + 126;
    ui::ButtonStyle yesStyle;
    yesStyle.font = Font::Black;
    const float bw = (W - 40 - 48 - 12) / 2;
    Node& no = ui::addButton(consent, m, "btnNo", "NOT NOW", 44, top + h - 78, bw, 54, secondaryStyle());
    Node& yes =
        ui::addButton(consent, m, "btnYes", "YES, SEND", 44 + bw + 12, top + h - 78, bw, 54, yesStyle);
    yes.onPress = [this] { finalSubmit(); };
    no.onPress = [this] { closeConsent(); };
    consent.visible = false;
}

void LeaderboardPanel::releaseFocus() {
    // Lets the device keyboard go while the field still exists to say so.
    if (TextField* name = nameField(); name && s_.stage.focus() == name) s_.stage.setFocus(nullptr);
}

void LeaderboardPanel::nameChanged() {
    TextField* name = nameField();
    Node* caret = control("mcCaret");
    if (!name || !caret) return;
    name->size = nameSize;
    // The name is edited here, so it only ever shrinks, never loses characters.
    shrinkText(*name, nameRoom, nameMinSize);
    const float middle = nameBoxY + nameBoxH / 2;
    name->y = middle - name->lineHeight() / 2;
    // The caret stands right after the text, as tall as the type.
    float h = std::min(caretH, name->lineHeight());
    caret->setHeight(h);
    caret->x = W / 2 + name->textWidth() / 2 + 3;
    caret->y = middle - h / 2;
}

void LeaderboardPanel::writeChar(const std::string& c) {
    TextField* name = nameField();
    if (!name || sending_ || c.empty() || decodeUtf8(name->text()).size() >= maxNameChars) return;
    name->setText(name->text() + c);
    nameChanged();
}

void LeaderboardPanel::erase() {
    TextField* name = nameField();
    if (!name || sending_ || name->text().empty()) return;
    std::u32string chars = decodeUtf8(name->text());
    chars.pop_back();
    name->setText(encodeUtf8(chars));
    nameChanged();
}

void LeaderboardPanel::submitMe() {
    TextField* name = nameField();
    if (!name || sending_) return;
    std::string typed = name->text();
    host_.setPlayerNick(typed);
    host_.saveNick(typed);
    std::u32string chars = decodeUtf8(typed);
    if (chars.size() > leaderboard::sentNickLength) {
        chars.resize(leaderboard::sentNickLength);
        name->setText(encodeUtf8(chars));
    }
    if (chars.empty()) {
        name->setText("GUEST");
    } else if (host_.consentGiven()) {
        finalSubmit();
    } else if (Node* consent = control("consent")) {
        consent->visible = true;
    }
    nameChanged();
}

void LeaderboardPanel::finalSubmit() {
    if (screen() != "submit") return;
    host_.saveConsent(1);
    if (Node* consent = control("consent")) consent->visible = false;
    submitResult(points_, nameField()->text());
}

void LeaderboardPanel::closeConsent() {
    if (screen() != "submit") return;
    if (Node* consent = control("consent")) consent->visible = false;
}

void LeaderboardPanel::submitResult(std::int64_t score, const std::string& name) {
    int game = host_.boardGame(), mode = host_.boardMode();
    send_ = s_.http.post(leaderboard::submitUrl(settings_.base),
                         leaderboard::submitForm(name, score, game, mode), [this](const HttpResult& r) {
                             setSending(false);
                             if (r.ok) {
                                 releaseFocus();
                                 screens_.go("results");
                             } else if (auto* info = dynamic_cast<TextField*>(control("tf_info"))) {
                                 info->setText("CONNECTION FAILED");
                             }
                         });
    if (Node* send = control("btnSubmit")) send->visible = false;
    setSending(true);
    // What the send means for the shell holds whether or not it then gets through.
    if (mode == totalMode) {
        host_.saveLastTotal(score);
    } else if (game != overallGame) {
        host_.disableSubmit();
    }
}

void LeaderboardPanel::share() {
    // The score as the panel shows it at this moment.
    auto* score = dynamic_cast<TextField*>(control("score"));
    sharing::share(s_.links, sharing::scoreShareText(score ? score->text() : std::to_string(points_),
                                                     settings_.storeAddress));
}

// ---- results screen ----

void LeaderboardPanel::buildResults(Node& layer, Scope&) {
    const TextMetrics& m = s_.metrics;
    placeScreen(layer);
    entries_.clear();
    nextRowY_ = 0;
    scroll_ = 0;

    ui::addCard(layer, "bg", 0, 0, W, H, ui::card, cardRadius);

    // The list window, beneath everything else: rows that reach past its edges are cut by
    // covers of the card's colour, and rows wholly outside are not drawn.
    auto& list = layer.add<Node>("mcList");
    list.x = listX;
    list.y = listTop;
    list.hitArea = {0, 0, leaderboard::entryWidth, listHeight};
    list.onDrag = [this](float, float dy) { scrollBy(dy); };
    list.onWheel = [this](float notches) { scrollBy(notches * wheelStep); };
    list.add<Node>("holder");
    auto& covers = layer.add<Shape>("covers");
    covers.rect(listX, listTop - leaderboard::entryHeight, leaderboard::entryWidth, leaderboard::entryHeight,
                ui::card);
    covers.rect(listX, listTop + listHeight, leaderboard::entryWidth, leaderboard::entryHeight, ui::card);
    covers.takesInput = false;
    auto& bar = layer.add<Shape>("mcScrollBar");
    bar.roundRect(0, 0, 4, 40, 2, ui::withAlpha(ui::textSecondary, 150));
    bar.takesInput = false;
    bar.x = listX + leaderboard::entryWidth + 4;
    bar.visible = false;

    addHeading(layer, m, "TOP SCORES", boardTitle());

    // The tabs: a bar with three segments.
    auto& tabBar = layer.add<Shape>("tabBar");
    tabBar.roundRect(16, 86, W - 32, 52, 26, well);
    const char* tabNames[] = {"ALL TIME", "TODAY", "YESTERDAY"};
    const float tabW = (W - 32 - 8) / 3;
    for (int i = 0; i < 3; ++i) {
        auto& tab = layer.add<Node>("btn" + std::to_string(i + 1));
        tab.x = 20 + static_cast<float>(i) * tabW;
        tab.y = 90;
        tab.childrenTakeInput = false;
        auto& off = tab.add<Shape>("off");
        off.roundRect(0, 0, tabW, 44, 22, well);
        off.lookTag = tabUnselected;
        auto& on = tab.add<Shape>("on");
        on.roundRect(0, 0, tabW, 44, 22, ui::primary);
        on.lookTag = tabSelected;
        for (int look : {tabUnselected, tabSelected}) {
            auto& label = ui::addText(
                tab, m, look == tabSelected ? "labelOn" : "labelOff", tabNames[i], tabW / 2, 0, 15,
                look == tabSelected ? ui::onPrimary : ui::textSecondary, Align::Centre, Font::Black);
            label.y = (44 - label.lineHeight()) / 2;
            label.lookTag = look;
        }
    }
    control("btn1")->onPress = [this] { loadAll(); };
    control("btn2")->onPress = [this] { loadToday(); };
    control("btn3")->onPress = [this] { loadYesterday(); };
    control("btn1")->setLook(tabSelected);
    control("btn2")->setLook(tabUnselected);
    control("btn3")->setLook(tabUnselected);

    // Column heads over the list.
    ui::addText(layer, m, "tf_rankHead", "RANK", listX + 28, 154, 12, ui::textSecondary, Align::Centre);
    ui::addText(layer, m, "tf_nickHead", "PLAYER", listX + 60, 154, 12, ui::textSecondary);
    ui::addText(layer, m, "tf_scoreHead", "SCORE", listX + leaderboard::entryWidth - 14, 154, 12,
                ui::textSecondary, Align::Right);

    auto& empty = layer.add<Node>("mcEmpty");
    empty.takesInput = false;
    empty.childrenTakeInput = false;
    auto& star = empty.add<Shape>("icon");
    ui::drawStar(star, W / 2, listTop + 110, 56, ui::primary);
    ui::addText(empty, m, "tf_title", "NO SCORES YET", W / 2, listTop + 150, 22, ui::text, Align::Centre,
                Font::Black);
    ui::addText(empty, m, "tf_text", "BE THE FIRST ON THIS BOARD!", W / 2, listTop + 184, ui::sizeCaption,
                ui::textSecondary, Align::Centre);
    empty.visible = false;

    buildLoading(layer, W / 2, listTop + 130);

    ui::ButtonStyle closeStyle = secondaryStyle();
    closeStyle.font = Font::Black;
    Node& close = ui::addButton(layer, m, "btnClose", "CLOSE", 24, H - 76, W - 48, 56, closeStyle);
    addButtonIcon(close, W - 48, 54, ui::drawCross, ui::text);
    close.onPress = [this] { host_.closeLeaderboard(); };

    counter_ = 1;
    spin("mcLoading/spinner");
    if (host_.boardMode() != 0) readList(Period::AllTime);
}

void LeaderboardPanel::buildLoading(Node& parent, float cx, float cy) {
    const TextMetrics& m = s_.metrics;
    auto& loading = parent.add<Node>("mcLoading");
    loading.x = cx;
    loading.y = cy;
    loading.takesInput = false;
    loading.childrenTakeInput = false;

    auto& spinner = loading.add<Shape>("spinner");
    drawSpinner(spinner, 22);
    spinner.lookTag = 1;
    ui::addText(loading, m, "tf_loading", "LOADING\u2026", 0, 40, ui::sizeCaption, ui::textSecondary,
                Align::Centre)
        .lookTag = 1;

    auto& failed = loading.add<Shape>("failed");
    failed.circle(0, 0, 28, ui::withAlpha(ui::wrong, 60));
    ui::drawCross(failed, 0, 0, 30, ui::wrong);
    failed.lookTag = loadingFailed;
    ui::addText(loading, m, "tf_failed", "COULD NOT LOAD THE LIST", 0, 42, ui::sizeBody, ui::text,
                Align::Centre, Font::Black)
        .lookTag = loadingFailed;
    ui::addText(loading, m, "tf_retry", "TAP A TAB TO TRY AGAIN", 0, 70, ui::sizeCaption, ui::textSecondary,
                Align::Centre)
        .lookTag = loadingFailed;
}

void LeaderboardPanel::spin(std::string path) {
    spin_ = s_.scheduler.eachFrame([this, path] {
        if (Node* spinner = control(path)) spinner->rotation = std::fmod(spinner->rotation + 6, 360);
    });
}

void LeaderboardPanel::loadTab(int tab, Period period) {
    if (screen() != "results") return;
    for (int i = 1; i <= 3; ++i)
        control("btn" + std::to_string(i))->setLook(i == tab ? tabSelected : tabUnselected);
    removeEntries();
    counter_ = 1;
    control("mcEmpty")->visible = false;
    Node* loading = control("mcLoading");
    loading->visible = true;
    // After a failure the indicator keeps its failed look while the new request runs.
    if (loading->look() != loadingFailed) spin("mcLoading/spinner");
    readList(period);
}

void LeaderboardPanel::readList(Period period) {
    // One list request at a time: this one replaces (cancels) a pending one.
    list_ = s_.http.get(leaderboard::listUrl(settings_.base, host_.boardGame(), host_.boardMode(), period),
                        [this](const HttpResult& r) {
                            std::optional<std::vector<leaderboard::Row>> rows;
                            if (r.ok) rows = leaderboard::parseList(r.body);
                            if (rows)
                                onResLoad(*rows);
                            else
                                listFailed();
                        });
}

void LeaderboardPanel::onResLoad(const std::vector<leaderboard::Row>& rows) {
    Node* loading = control("mcLoading");
    loading->visible = false;
    loading->setLook(1);
    spin_.cancel();
    Node* holder = control("mcList/holder");
    for (const auto& row : rows) {
        auto& entry = holder->add<leaderboard::Entry>(s_.metrics, counter_, row.nick, row.score);
        entry.y = nextRowY_;
        nextRowY_ += leaderboard::entryHeight;
        entries_.push_back(&entry);
        ++counter_;
    }
    control("mcEmpty")->visible = entries_.empty();
    layoutList();
}

void LeaderboardPanel::listFailed() {
    Node* loading = control("mcLoading");
    loading->visible = true;
    loading->setLook(loadingFailed);
    spin_.cancel();
}

void LeaderboardPanel::removeEntries() {
    if (Node* holder = control("mcList/holder")) holder->clearChildren();
    entries_.clear();
    nextRowY_ = 0;
    scroll_ = 0;
    layoutList();
}

void LeaderboardPanel::scrollBy(float dy) {
    float lowest = std::min(0.f, listHeight - nextRowY_);
    scroll_ = std::clamp(scroll_ + dy, lowest, 0.f);
    layoutList();
}

void LeaderboardPanel::layoutList() {
    Node* holder = control("mcList/holder");
    if (!holder) return;
    holder->y = scroll_;
    for (leaderboard::Entry* entry : entries_) {
        float top = entry->y + scroll_;
        entry->visible = top < listHeight && top + leaderboard::entryHeight > 0;
        if (entry->visible) entry->fit();
    }
    Node* bar = control("mcScrollBar");
    bool scrolls = nextRowY_ > listHeight;
    bar->visible = scrolls;
    if (scrolls) {
        float barH = std::max(24.f, listHeight * listHeight / nextRowY_);
        bar->setHeight(barH);
        bar->y = listTop + (listHeight - barH) * (-scroll_ / (nextRowY_ - listHeight));
    }
}

std::unique_ptr<Node> makeLeaderboardPanel(Services& services, LeaderboardHost& host,
                                           LeaderboardHost::Screen first, std::int64_t points,
                                           LeaderboardSettings settings) {
    return std::make_unique<LeaderboardPanel>(services, host, std::move(settings), first, points);
}

}  // namespace lx
