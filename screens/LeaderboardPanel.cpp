/*
 * Rebuilds the score list as rows of labels each time it is opened and shows it in a popup. Awake
 * records the panel in a static pointer and OnDestroy clears it, which lets the static
 * ShowInCurrent reach the loaded scene's panel. ShowLeaderboard empties the scroll view, adds at
 * most kShownRows rows through AddRow, then activates the panel and its window.
 */
#include "screens/LeaderboardPanel.h"

#include "core/GameNames.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/sdk/GameServices.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/PopupCurve.h"
#include "screens/ScrollView.h"
#include "screens/Widgets.h"

#include <algorithm>
#include <ctime>

LeaderboardPanel* LeaderboardPanel::Current() {
    return s_current;
}

void LeaderboardPanel::ShowInCurrent(const std::vector<engine::Score>& scores) {
    if (LeaderboardPanel* panel = Current())
        panel->ShowLeaderboard(scores);
    else
        engine::Log::Info("the leaderboard can only be shown in the play scene");
}

std::string LeaderboardPanel::FormatDate(const std::string& isoUtc) {
    std::tm utc{};
    const char* end = strptime(isoUtc.c_str(), "%Y-%m-%dT%H:%M:%S", &utc);
    // Parsing stops after the seconds, so "12:34:56Z" and "12:34:56" pass, while a fraction or an
    // offset such as "+02:00" gives an empty string.
    if (!end || (*end != 'Z' && *end != '\0')) return {};
    // timegm reads the fields as UTC; mktime would take them as local time and shift the result.
    std::time_t when = timegm(&utc);
    std::tm local{};
    if (!localtime_r(&when, &local)) return {};
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

void LeaderboardPanel::Awake() {
    engine::Wiring("LeaderboardPanel")
        .Needs(m_windowObj, "its window (m_windowObj)")
        .Needs(m_popupCurve, "the window's motion (m_popupCurve)")
        .Needs(m_scrollView, "its rows (m_scrollView)")
        .Needs(m_emptyText, "the empty-list text (m_emptyText)");
    s_current = this;
}

void LeaderboardPanel::OnDestroy() {
    // Clears only its own entry, so a panel that has registered itself since then stays current.
    if (s_current == this) s_current = nullptr;
}

void LeaderboardPanel::ShowLeaderboard(const std::vector<engine::Score>& scores) {
    // Rows from an earlier opening go first, or the new ones would be added on top of them.
    m_scrollView->RemoveAllItem();
    int rows = std::min(static_cast<int>(scores.size()), kShownRows);
    for (int i = 0; i < rows; ++i)
        AddRow(i, scores[static_cast<std::size_t>(i)]);
    m_emptyText->GetGameObject().SetActive(scores.empty());
    GetGameObject().SetActive(true);
    m_windowObj->SetActive(true);
}

void LeaderboardPanel::AddRow(int index, const engine::Score& score) {
    engine::Transform& content = m_scrollView->m_contentTr->GetTransform();
    const bool first = index == 0;
    // Row centres step down from 128: index 1 lies at 92 and index 9 at -196. The height of 32
    // leaves a gap of 4 between rows.
    auto& row = Widgets::Rect(content, "Row" + std::to_string(index + 1), {0.5f, 0.5f},
                              {0, kListTop - kRowHeight * static_cast<float>(index)}, {440, kRowHeight - 4});
    engine::Transform& tr = row.GetTransform();
    // The best score on a gold band, every other row on a faint one.
    if (first || index % 2 == 0) {
        auto& band = row.GetGameObject().AddComponent<engine::Image>();
        band.SetRaycastTarget(false);
        band.SetColor(first ? engine::Color{1, 0.83f, 0.35f, 0.55f}
                            : engine::Color{0.62f, 0.48f, 0.78f, 0.13f});
    }
    auto cell = [&](const char* name, std::string text, float size, float x, float width) -> engine::Text& {
        auto& label = Widgets::Label(tr, name, std::move(text), size, Widgets::kPlum, {0.5f, 0.5f}, {x, 0},
                                     {width, kRowHeight}, 0);
        label.SetShadow({}, {});
        label.SetAlignment(engine::HorizontalAlign::Right, engine::VerticalAlign::Middle);
        return label;
    };
    // A rank of zero or less counts as not given, and the place in the list stands in: index 2
    // shows "3.".
    cell("Rank", std::to_string(score.rank > 0 ? score.rank : index + 1) + ".", 22, -180, 56);
    // The plain number is used when the score brings no formatted text.
    cell("Score", score.formattedValue.empty() ? std::to_string(score.value) : score.formattedValue,
         first ? 28.0f : 26.0f, -70, 140);
    cell("Date", FormatDate(score.date), 19, 105, 200);
    m_scrollView->AddItem(row.GetGameObject());
}

void LeaderboardPanel::OnTouchButton(const std::string& name) {
    m_trace.Pressed(name);
    if (name == ButtonName::CLOSE && m_popupCurve) m_popupCurve->ClosePopup();
}
