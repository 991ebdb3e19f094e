// The result screen and what hangs off it: titles, music and sounds for an ordinary round and a
// new best, the rank text signed in and not, the leaderboard panel, and the click that every
// button press makes first.
#include "ScreensFixture.h"

#include "core/Config.h"
#include "core/GameManager.h"
#include "fakes/GameServicesFake.h"
#include "engine/sdk/GameServicesLocal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/LeaderboardPanel.h"
#include "screens/ScrollView.h"
#include "services/SocialManager.h"

#include <SDL.h>
#include <SDL_image.h>

#include <map>

using nlohmann::json;

namespace {

// Game services with a fixed sign-in state and top score, handed to the caller, who passes them on
// to the game being built.
std::unique_ptr<engine::GameServicesFake> Fake(bool signedIn, std::int64_t top = 0) {
    auto fake = std::make_unique<engine::GameServicesFake>();
    fake->signedIn = signedIn;
    // Must follow signedIn: if the start-up sign-in succeeded, a case meant to be signed out would
    // reach the result screen signed in.
    fake->signInSucceeds = signedIn; // the game signs in at start-up
    fake->topScore = top;
    return fake;
}

// Formats the expected percentage with the game's own function and culture, so the tests check
// which figure is reached, whatever decimal sign the machine uses.
std::string Figure(float percent) {
    return SocialManager::RankText(percent, SocialManager::CurrentCulture());
}

} // namespace

TEST(ScreensResult, OrdinaryRoundAndNewBestShowTheirTitleMusicSoundsAndTexts) {
    struct Case {
        int score;
        bool best;
        std::string bestText;
    } cases[] = {{4, false, "BEST 10"}, {10, false, "BEST 10"}, {12, true, "BEST 12"}};
    // The scores lie on each side of a stored best of 10 and on it: 4 is below, 10 equals it and
    // is no new best, 12 beats it and becomes the best shown. Each case gets a game of its own, so
    // no best carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        ScreensGame s;
        // Stored before the round ends, because the result screen's title and best text depend on
        // it.
        GameManager::Instance().SetData(GameDataKey::BEST_SCORE, "10");
        std::size_t mark = s.Mark();
        s.EndRound(c.score);
        GameOverUI& result = s.Result();
        // Title 0 belongs to the ordinary round and title 1 to a new best; exactly one of them may
        // be active.
        EXPECT_EQ(result.m_titleObj[0]->ActiveSelf(), !c.best);
        EXPECT_EQ(result.m_titleObj[1]->ActiveSelf(), c.best);
        EXPECT_TRUE(result.m_gameOverObj->ActiveSelf());

        auto bgm = s.Since(mark, {{"ev", "bgm"}, {"action", "play"}, {"clip", "GAMEOVER"}});
        ASSERT_EQ(bgm.size(), 1u);
        EXPECT_EQ(bgm[0]["loop"], false);
        std::vector<std::string> sounds;
        for (auto& e : s.Since(mark, {{"ev", "sound"}, {"action", "play"}})) {
            std::string clip = e["clip"];
            // Other sounds, such as button clicks, are left out. Adding the loop flag to the name
            // lets one comparison check the clips, their order and their looping.
            if (clip.starts_with("RESULT")) sounds.push_back(clip + (e["loop"].get<bool>() ? "+loop" : ""));
        }
        std::vector<std::string> expected{"RESULT_GAMEOVER"};
        // A new best replaces the ordinary sound with two: the looping one starts first, then the
        // one that plays once.
        if (c.best) expected = {"RESULT_BEST_SCORE_LOOP+loop", "RESULT_BEST_SCORE"};
        EXPECT_EQ(sounds, expected);

        EXPECT_EQ(result.m_scoreText->GetText(), std::to_string(c.score));
        EXPECT_EQ(result.m_BestText->GetText(), c.bestText);
        EXPECT_EQ(
            s.Since(mark, {{"ev", "text"}, {"target", "result_score"}, {"value", std::to_string(c.score)}})
                .size(),
            1u);
        EXPECT_EQ(s.Since(mark, {{"ev", "text"}, {"target", "result_best"}, {"value", c.bestText}}).size(),
                  1u);
    }
}

TEST(ScreensResult, RankTextIsGreyQuestionMarksWhenNotSignedInAndGoldWhenSignedIn) {
    struct Case {
        bool signedIn;
        int score;
        std::string text;
        const char* color;
    } cases[] = {{false, 150, "TOP ??.??%", "808080"},
                 {true, 150, "TOP " + Figure(25.0f) + "%", "FFDB51"},
                 {true, 200, "TOP " + Figure(0.01f) + "%", "FFDB51"}};
    // The top score is 200. A score of 150 falls 50 short of it, a quarter, hence 25 percent; 200
    // equals the top and shows 0.01, not zero. Signed out, the same 150 gives question marks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The fake goes in as the game is built, since sign-in happens at start-up.
        ScreensGame s(WithGameServices(Fake(c.signedIn, 200)));
        std::size_t mark = s.Mark();
        s.EndRound(c.score);
        engine::Text& rank = *s.Result().m_rankText;
        EXPECT_EQ(rank.GetText(), c.text);
        EXPECT_EQ(rank.GetColor(), GameManager::HexToColor(c.color).value());
        auto traced = s.Since(mark, {{"ev", "text"}, {"target", "rank"}});
        // Exactly one write: the text may not pass through another value or colour on its way to
        // the final one.
        ASSERT_EQ(traced.size(), 1u);
        EXPECT_EQ(traced[0]["value"], c.text);
        EXPECT_EQ(traced[0]["color"], c.color);
        auto figure = s.Since(mark, {{"ev", "rank"}});
        ASSERT_EQ(figure.size(), 1u);
        // The rank event is logged in both states; signed out, it carries null in place of a
        // figure.
        EXPECT_EQ(figure[0]["value"].is_null(), !c.signedIn);
    }
}

TEST(ScreensResult, AScoreThatIsNotAWholeNumberIsShownAsItIsAndRankedAsZero) {
    ScreensGame s(WithGameServices(Fake(true, 200)));
    // A normal round brings the result screen up first; the odd score is then given to it directly
    // as text.
    s.EndRound(3);
    std::size_t mark = s.Mark();
    s.Result().ShowGameOverUI("7.5", false);
    EXPECT_EQ(s.Result().m_scoreText->GetText(), "7.5");
    // Ranked as zero, the score falls short of the top 200 by all of it, hence 100 percent, while
    // the score text above keeps 7.5.
    EXPECT_EQ(s.Result().m_rankText->GetText(), "TOP " + Figure(100.0f) + "%");
    EXPECT_EQ(s.Since(mark, {{"ev", "text"}, {"target", "result_score"}, {"value", "7.5"}}).size(), 1u);
}

TEST(ScreensResult, RankOpensTheLeaderboardWithTheBestTenAndCloseSlidesItAway) {
    ScreensGame s;
    // Reported out of order, so the panel's order cannot come from the order of arrival.
    for (int v : {12, 48, 7, 130, 33, 21, 9, 64, 1024, 3, 77})
        s.game.Services().gameServices.ReportScore(v, s.game.Services().config.LEADERBOARD_STRING, nullptr);
    s.EndRound(5); // reported too: twelve scores kept
    std::size_t mark = s.Mark();
    s.Press("RANK");
    ASSERT_EQ(s.Since(mark, {{"ev", "panel"}, {"name", "leaderboard"}, {"shown", true}}).size(), 1u);
    LeaderboardPanel* board = LeaderboardPanel::Current();
    ASSERT_NE(board, nullptr);
    ScrollView& rows = *board->m_scrollView;
    // Twelve scores are stored but the panel stops at its row limit. Sorted, they run 1024, 130,
    // 77, 64, 48, 33, 21, 12, 9, 7, 5, 3, so row 9, the tenth, holds 7, while 5 and 3 are dropped.
    ASSERT_EQ(rows.GetChildCount(), LeaderboardPanel::kShownRows);
    // Reads a row's text by the name of a direct child. A missing child gives "(none)", so a
    // failed score or rank comparison shows what went wrong.
    auto cell = [&](int row, const char* name) {
        for (engine::Transform* child : rows.GetItem(row)->GetTransform().Children())
            if (child->GetGameObject().Name() == name)
                return child->GetGameObject().GetComponent<engine::Text>()->GetText();
        return std::string("(none)");
    };
    EXPECT_EQ(cell(0, "Score"), "1024");
    EXPECT_EQ(cell(1, "Score"), "130");
    EXPECT_EQ(cell(9, "Score"), "7");
    EXPECT_EQ(cell(0, "Rank"), "1.");
    EXPECT_FALSE(cell(0, "Date").empty());
    EXPECT_FALSE(board->m_emptyText->GetGameObject().ActiveSelf());

    s.Press("CLOSE");
    ASSERT_TRUE(s.ShownWithin("leaderboard", 0.7, false)); // opening, then closing
    EXPECT_TRUE(s.Result().GetGameObject().ActiveSelf()) << "the result screen stays under it";
}

TEST(ScreensResult, EveryPressClicksFirstWhateverTheNameAndSendsItsEventAfterItsEffect) {
    ScreensGame s;
    s.EndRound(2);
    // The round's screenshot, which SHARE needs to open its screen (this run draws none).
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, 8, 14, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(IMG_SavePNG(shot, GameManager::Instance().ScreenShotPath().c_str()), 0);
    SDL_FreeSurface(shot);
    auto* board = LeaderboardPanel::Current();
    ASSERT_NE(board, nullptr);
    // Calls each panel's handler directly instead of pressing a button on screen, so a panel can
    // be sent names it has no button for. The lambdas hold references to the game and the board
    // and must not outlive this test.
    std::map<std::string, std::function<void(const std::string&)>> panels{
        {"home", [&](const std::string& n) { s.Home().OnTouchButton(n); }},
        {"play", [&](const std::string& n) { s.Play().m_playPanel->OnTouchButton(n); }},
        {"pause", [&](const std::string& n) { s.Pause().OnTouchButton(n); }},
        {"result", [&](const std::string& n) { s.Result().OnTouchButton(n); }},
        {"leaderboard", [&](const std::string& n) { board->OnTouchButton(n); }},
    };
    // All rows run in one game, so their order matters: PAUSE on the play panel comes before
    // CONTINUE on the pause panel, which has to bring PLAY back. An effect written as {} is a null
    // json, for which empty() is true.
    struct Case {
        std::string panel, name;
        json effect;           // an event the press causes before its analytics ({} = none)
        std::string analytics; // the parameter of the analytics event "<panel>" sent after it ("" = none)
    } cases[] = {
        {"home", "SOUND", {}, ""},
        {"home", "", {}, ""},
        {"home", "start", {}, ""}, // names are compared exactly
        {"play", "CONTINUE", {}, ""},
        {"pause", "PAUSE", {}, ""},
        {"result", "CLOSE", {}, ""},
        {"leaderboard", "RANK", {}, ""},
        {"result", "SHARE", {{"ev", "panel"}, {"name", "share"}, {"shown", true}}, "result_bt_share"},
        {"result", "OURGAMES", {{"ev", "panel"}, {"name", "ourgames"}}, "result_bt_ourgames"},
        {"home", "OURGAMES", {{"ev", "panel"}, {"name", "ourgames"}}, "home_bt_ourgames"},
        {"result", "RANK", {{"ev", "leaderboard"}, {"action", "show"}}, "result_bt_ranking"},
        {"leaderboard", "CLOSE", {}, ""},
        {"play", "PAUSE", {{"ev", "PlayState"}, {"value", "PAUSE"}}, ""},
        {"pause", "CONTINUE", {{"ev", "PlayState"}, {"value", "PLAY"}}, ""},
        {"pause", "RESTART", {{"ev", "fade"}, {"phase", "out_start"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel + " " + c.name);
        std::size_t mark = s.Mark();
        panels.at(c.panel)(c.name);
        const auto& events = s.game.Events();
        // Guards the two reads at mark and mark + 1 below.
        ASSERT_GE(events.size(), mark + 2);
        // Checked by position and not by search: the button event must be the very first after the
        // press and the click sound the next, so anything logged between them fails the case.
        EXPECT_TRUE(
            GameHarness::Matches({{"ev", "button"}, {"panel", c.panel}, {"name", c.name}}, events[mark]));
        EXPECT_TRUE(GameHarness::Matches(
            {{"ev", "sound"}, {"action", "play"}, {"clip", "BTN_COMMON"}, {"loop", false}}, events[mark + 1]))
            << events[mark + 1].dump();
        auto sent = s.Since(mark, {{"ev", "analytics"}});
        if (c.analytics.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0]["name"], c.panel);
            EXPECT_EQ(sent[0]["param"], c.analytics);
            EXPECT_EQ(sent[0]["value"], "button_click");
        }
        if (!c.effect.empty()) {
            auto effect = s.Since(mark, c.effect);
            ASSERT_FALSE(effect.empty());
            // Index of the first match after the mark, or the size of the trace when there is
            // none, so an event that is missing counts as later than one that is there.
            auto at = [&](const json& pattern) {
                for (std::size_t i = mark; i < events.size(); ++i)
                    if (GameHarness::Matches(pattern, events[i])) return i;
                return events.size();
            };
            // Order can be compared only where a row expects both an effect and analytics; the
            // pause and restart rows have an effect alone.
            if (!sent.empty()) {
                EXPECT_LT(at(c.effect), at({{"ev", "analytics"}}));
            }
        }
        s.game.Frames(1);
    }
}

// The result window's icon buttons, shadows included, sit inside its panel art's stitched seam
// (ui_panel: 37 above the picture's bottom edge, 30 in from its sides), under the rank plate.
TEST(ScreensResult, TheWindowsContentsFitInsideThePanelsSeam) {
    ScreensGame s;
    s.EndRound(4);
    // Gives the window time to settle before its rectangles are read.
    s.game.Seconds(1.0);
    auto rectOf = [](engine::GameObject& object) {
        return object.GetComponent<engine::RectTransform>()->CanvasRect();
    };
    engine::GameObject* panelObj = nullptr;
    for (engine::Transform* child : s.Result().m_gameOverObj->GetTransform().Children())
        if (child->GetGameObject().Name() == "Panel") panelObj = &child->GetGameObject();
    ASSERT_NE(panelObj, nullptr);
    engine::Rect panel = rectOf(*panelObj);
    // The plate is the parent of the rank text, so its rectangle, not the text's own, is the upper
    // limit for the buttons.
    engine::Rect rank = rectOf(s.Result().m_rankText->GetGameObject().GetTransform().Parent()->GetGameObject());
    for (const char* name : {"SHARE", "RANK", "OURGAMES"}) {
        engine::Button* button = engine::UI::FindActiveButton(name);
        ASSERT_NE(button, nullptr) << name;
        engine::Rect b = rectOf(button->GetGameObject());
        // Here y grows upward, so b.y is a button's bottom edge: the seam at 37 plus 8 to spare
        // puts it at least 45 above the panel's.
        EXPECT_GE(b.y, panel.y + 37 + 8) << name;
        EXPECT_GE(b.x, panel.x + 30) << name;
        EXPECT_LE(b.XMax(), panel.XMax() - 30) << name;
        // At least 4 units must stay free between a button's top edge and the plate's bottom edge.
        EXPECT_LE(b.YMax() + 4, rank.y) << name << " under the rank plate";
    }
}
