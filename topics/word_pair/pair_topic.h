#pragma once
// The word-pair frame, shared by the synonyms and antonyms topics, on the topic core: the
// topic store and its start-up, the mode menu with five tiles, the how-to pages with the
// practice chooser, the loading bar, the results screen, the progress graph and the
// review list, extra lives and the background look; and the two quiz rounds that stand
// on it (true or false, choice of four), the pairs round and the letter-guess round.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "topic_frame/round_kit/countdown.h"
#include "topic_frame/round_kit/lives.h"
#include "topic_frame/round_kit/shake.h"
#include "topic_frame/topic_core.h"
#include "topics/word_pair/pair_bank.h"
#include "topics/word_pair/pair_draw.h"
#include "topics/word_pair/pair_progress.h"
#include "topics/word_pair/pair_settings.h"

namespace lx {

class PairTopic : public TopicCore {
public:
    // Mode numbers: the tiles g1..g5 choose 1..5; the practice chooser's b1..b3 start 4..6;
    // starting the pairs tile (5) plays mode 7, which the results screen records as 5.
    static constexpr int trueOrFalse = 1, choice = 2, letterGuess = 3, practiceChooser = 4, pairs = 5;
    static constexpr int pairsRound = 7;
    static constexpr int maxEarnedLives = 3;  // extra lives a player can earn, at most

    PairTopic(Services& services, const PairTopicSettings& settings, std::shared_ptr<const PairWords> bank);
    PairTopic(Services& services, const PairTopicSettings& settings, std::vector<WordPair> bank);
    ~PairTopic() override;

    // --- what the shell sees ---
    void checkTotal() override;
    Node* btnPoints() override;
    void disablePoints() override;
    bool keyDown(const KeyEvent& key) override;
    bool isPractice(int mode) const override { return mode >= 4 && mode <= 6; }

    // --- state (in memory while loaded) ---
    bool practice = false;              // a practice round runs; cleared on every how-to screen
    int limit = 0;                      // seconds left in the running round
    int current = 0;                    // the index of the item shown in `words`
    int correct = 0;                    // the right button's number for the item shown
    std::vector<WordPair> a;            // the bank, fresh on every loading screen
    std::vector<WordPair> words;        // the quiz rounds' list of items
    std::vector<std::string> mistakes;  // every pair the round showed, "WORD - PARTNER"
    std::int64_t extraLives = 0;        // extra lives left in the running round
    int bcc = 2;                        // the background look, 1 or 2
    std::vector<std::string> offered;   // what the item shown offers: tf2, or o1..o4

    const PairTopicSettings& settings() const { return settings_; }
    const std::vector<WordPair>& bank() const { return bank_->pairs; }
    int lives() const { return run_ ? run_->lives.left() : 0; }
    // Answers of the running (or last) quiz round.
    int rightAnswers() const { return rights_; }
    int wrongAnswers() const { return wrongs_; }
    // The last results screen gave an extra life.
    bool earnedExtraLife() const { return earned_; }

    // --- operations ---
    void submit(std::int64_t points);
    void showRes(Node& button);
    void submitTotal();
    bool getPractice() const { return practice; }
    void saveScore(std::int64_t points);
    void setExtra();
    void saveLives(int ignored = 0);
    void setBc(Node& panel);
    void setBack(int look);
    void startGame();
    void showEnd();
    void again();
    void exitMenu();
    void goHlavni();
    // The menu's tiles: the mode, then its how-to page.
    void chooseMode(int tile);
    // The how-to page: a press on it starts the mode of its page.
    void startMode();
    void startPractice(int mode);
    // The progress panel for a mode (its graph), or its review look.
    void showProgress(int mode);
    void showReview();

    // --- the quiz rounds ---
    // A press on btnTrue (1) or btnFalse (0), or on an option o1..o4 (1 to 4).
    void answer(int number);
    void countdown();

    // --- the pairs round ---
    static constexpr int totalPairs = 3;  // pairs per board
    static constexpr int showTime = 5;    // ms before a judged selection is resolved
    std::vector<int> aCards;              // the board's pair numbers, top to bottom
    std::vector<std::string> a_play;      // word and partner of pairs 1, 2, 3, in capitals
    int pairsFound = 0;                   // pairs removed from the board shown
    // A press on the card at a place of the column (0 at the top); a place left empty
    // ignores it.
    void pressCard(int place);
    Node* cardAt(int place) const;

    // --- the letter-guess round ---
    static constexpr int itemsPerRun = 8;
    // A press on the key of a letter; a dimmed key or a finished item ignores it.
    void pressKey(const std::string& letter);
    void nextItem();
    // The end button, and the run's end button: the run ends now.
    void endRun();
    int itemLives() const;
    int found() const;
    bool itemCompleted() const;

private:
    struct MenuControls;
    struct HowtoControls;
    struct OverControls;
    struct QuizControls;
    struct PairsControls;
    struct LettersControls;

    // What a quiz round runs while its screen is shown; it ends with the screen.
    struct Run {
        explicit Run(Services& s) : countdown(s.scheduler), shaker(s.scheduler, s.random) {}
        Countdown countdown;
        Shaker shaker;
        Lives lives;
        Handle tickX, tickY, tickFade, tickClear;
        Handle resolve;  // the pairs round's judged selection
        Handle bannerIn, bannerOut, bannerHide;
    };

    // Start-up: the store's keys in their order, then the fields read from it.
    void startUp();
    void sanitiseStore();
    void showOverall(TextField& field);
    void wireBoard(Node& button, int mode);
    void showBestBadge(Node& badge, int mode);

    // Screens.
    MenuControls& buildMenu(Node& layer);
    HowtoControls& buildHowto(Node& layer);
    OverControls& buildOver(Node& layer);
    QuizControls& buildQuiz(Node& layer, bool choiceRound);
    void buildPreload(Node& layer, Scope& scope);
    void buildPreloadView(Node& layer);
    PairsControls& buildPairs(Node& layer);
    LettersControls& buildLetters(Node& layer);
    Node& addBackgroundPanel(Node& layer);
    void setUpMenu(MenuControls& c);
    void setUpHowto(HowtoControls& c);
    void setUpOver(OverControls& c);

    // The quiz rounds.
    void startQuiz(bool choiceRound);
    void askTrueOrFalse();
    void askChoice();
    void record(const WordPair& pair);
    void spendOrLose();
    void showTick(bool right);
    void showExtra();
    void earnExtraLife(OverControls& c);

    // The pairs round.
    void startPairs();
    void buildBoard();
    void judgeCards();
    void selectCard(Node& card, bool selected);

    // The letter-guess round.
    void startLetters();
    void startItem();
    void layOutAnswer(const std::string& answer);
    void failItem();
    void finishItem(int keyboardLook);
    void playBanner();

    const PairTopicSettings& settings_;
    std::shared_ptr<const PairWords> bank_;
    // The controls of the screen shown; each is reset when its screen is left.
    std::unique_ptr<MenuControls> menu_;
    std::unique_ptr<HowtoControls> howto_;
    std::unique_ptr<OverControls> over_;
    std::unique_ptr<QuizControls> quiz_;
    std::unique_ptr<PairsControls> pairs_;
    std::unique_ptr<LettersControls> letters_;
    std::optional<Run> run_;
    bool roundOver_ = false;
    bool pointsSent_ = false;  // the round's points went to the board: the button is spent
    int rights_ = 0, wrongs_ = 0;
    bool earned_ = false;
};

}  // namespace lx
