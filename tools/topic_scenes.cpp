// The topic frame's screens, on a stand-in round, hosted by the real shell.

#include <fstream>

#include "shell/shell.h"
#include "tools/gallery.h"
#include "topic_frame/topic.h"
#include "topics/sentence_gap/sentence_frames.h"

namespace lx::gallery {
namespace {

class SceneTopic : public Topic {
public:
    SceneTopic(Services& s, const FrameSettings& f) : Topic(s, f) {
        addScreen("preload", [this](Node&, Scope&) { goOver(); });
    }
};

Topic& openTopic(GalleryContext& c, const char* module, int tile, const char* topicStore = nullptr,
                 bool muted = false) {
    std::ofstream(c.driver.storeFile(ProfileStore::storeName))
        << R"({"nick":"ZOE","score":340,"best":0,"consent":1,"rated":0,"update2":1,"mute":)"
        << (muted ? 1 : 0) << "}";
    if (topicStore) std::ofstream(c.driver.storeFile(std::string(topicByModule(module)->storeName))) << topicStore;
    c.driver.modules().add(module, [&c, module] {
        return std::make_unique<SceneTopic>(c.services, *sentenceFrameFor(module));
    });
    auto& shell = c.root.add<Shell>(c.services);
    shell.start();
    c.advance(Shell::introMs);
    shell.chooseGame(tile);
    c.advance(400);
    return *dynamic_cast<Topic*>(shell.module());
}

constexpr const char* played =
    R"({"g1":62,"g2":0,"g3":45,"g4":0,"g5":0,"g6":0,"total":240,"nick":"GUEST","best":120,"consent":0,"mute":0,"submit":1,)"
    R"("progress1":[0,18,31,27,44,62,50],"progress2":[0],"progress3":[0,30,45],"progress4":[0],"progress5":[0]})";

// Steep rises and falls: many rounds across the graph's width, alternating high and low.
constexpr const char* zigzag =
    R"({"g1":100,"total":900,"nick":"GUEST","best":120,"consent":0,"mute":0,"submit":1,)"
    R"("progress1":[0,90,5,100,0,85,10,95,0,100,20,30,100,0,90,5,100,60,0,100,0,95,10,100,0,80,100,0,100,5,90],)"
    R"("progress2":[0],"progress3":[0],"progress4":[0],"progress5":[0]})";

}  // namespace

void addTopicScenes(Gallery& g) {
    g.add("topic_menu", [](GalleryContext& c) { openTopic(c, "pronouns", 3, played); });
    g.add("topic_menu_muted", [](GalleryContext& c) { openTopic(c, "articles", 1, played, true); });
    g.add("topic_howto_time_limit", [](GalleryContext& c) {
        openTopic(c, "articles", 1, played);
        c.driver.tap("articles/menu/b3");
    });
    g.add("topic_howto_hint", [](GalleryContext& c) {
        openTopic(c, "articles", 1);
        c.driver.tap("articles/menu/b1");
    });
    g.add("topic_howto_toggle_second_look", [](GalleryContext& c) {
        openTopic(c, "pronouns", 3, played);
        c.driver.tap("pronouns/menu/b3");
        c.driver.tap("pronouns/howto/btnSubmit");
        c.advance(300);
    });
    g.add("topic_over_new_best", [](GalleryContext& c) {
        Topic& t = openTopic(c, "articles", 1, played);
        c.driver.tap("articles/menu/b1");
        t.score = 75;
        c.driver.tap("articles/howto/btnStart");
        c.advance(300);
        t.sopic().set("best", std::int64_t{0});
        dynamic_cast<Shell&>(t.hlavni()).disableSubmit();
    });
    g.add("topic_progress_at_the_ceiling", [](GalleryContext& c) {
        Topic& t = openTopic(c, "pronouns", 3,
                             R"({"g1":9223372036854775807,"g2":0,"g3":0,"g4":0,"g5":0,"g6":0,"total":999999990,)"
                             R"("nick":"GUEST","best":0,"consent":0,"mute":0,"submit":1,"progress1":[0,-5,999999999],)"
                             R"("progress2":[0],"progress3":[0],"progress4":[0],"progress5":[0]})");
        c.driver.tap("pronouns/menu/b1");
        t.score = 75;
        c.driver.tap("pronouns/howto/btnStart");
        c.advance(300);
        c.driver.tap("pronouns/over/btnProgress");
    });
    g.add("topic_progress_panel", [](GalleryContext& c) {
        openTopic(c, "pronouns", 3, played);
        c.driver.tap("pronouns/menu/b1");
        c.driver.tap("pronouns/howto/btnProgress");
    });
    g.add("topic_progress_long_history", [](GalleryContext& c) {
        // Twenty thousand rounds that climb and fall back: drawn one point per unit of width.
        std::string history = "0";
        for (int i = 1; i <= 20'000; ++i) history += "," + std::to_string((i * 37) % 61 + i / 400);
        std::string store = R"({"g1":110,"total":900000,"nick":"GUEST","best":0,"consent":0,"mute":0,"submit":1,)"
                            R"("progress1":[)" +
                            history + R"(],"progress2":[0],"progress3":[0],"progress4":[0],"progress5":[0]})";
        openTopic(c, "pronouns", 3, store.c_str());
        c.driver.tap("pronouns/menu/b1");
        c.driver.tap("pronouns/howto/btnProgress");
    });
    g.add("topic_progress_steep", [](GalleryContext& c) {
        openTopic(c, "pronouns", 3, zigzag);
        c.driver.tap("pronouns/menu/b1");
        c.driver.tap("pronouns/howto/btnProgress");
    });
}

}  // namespace lx::gallery
