#pragma once
// The catalogue of our other games, opened by the OURGAMES buttons of the home and result
// screens. Every opening clears the list, fetches ourgames.json through the web request runner
// (with the loading indicator) and then fills one row per game, fetching the pictures one after
// another through the picture cache (ImageCache); when every row is filled the window opens.
// Every entry of the document is listed except the one of this game itself, the first kMaxListed
// of them; a picture given as a relative path is read from the document's folder. Pictures are
// decoded within the web client's bound on decoded pictures (PictureBudget): a row whose picture
// would pass it keeps its template's picture. Rows beyond the window's four scroll in by
// dragging, a row at a time. A press on a row that scrolled the list opens nothing.
//
// A fetch that fails, times out or brings a document that is not a catalogue (not JSON, no
// `games`) shows the communication-error alert and hides the catalogue. Its backdrop takes every
// touch, so nothing behind it is pressed. Hiding it (however that happens) saves all data.
// Starts hidden. Traces the panel "ourgames" when it is shown (at once, while loading) and hidden.
#include "engine/core/Coroutine.h"
#include "screens/Panel.h"
#include "services/ContentJson.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class HttpClient;
class HttpRequest;
class Text;
class Transform;
} // namespace engine
class Config;
class OurGameItem;
class PopupCurve;
class ScrollView;

class OurGamesUI : public Panel {
public:
    // The catalogue's addresses come from `config`, the pictures through `http`; both outlive the
    // panel.
    OurGamesUI(const Config& config, engine::HttpClient& http)
        : Panel("ourgames", Initially::Hidden), m_config(config), m_http(http) {}

    static constexpr float kRowHeight = 207; // canvas units from one row to the next
    static constexpr int kVisibleRows = 4;
    // The most rows a document can make: each row keeps its picture while the list is open.
    static constexpr int kMaxListed = 64;

    void ShowOurGamesUI();
    // Every press clicks first; "CLOSE" closes the window.
    void OnTouchButton(const std::string& name);
    // True while the touch that is lifting scrolled the list: its row must not open.
    bool Scrolled() const { return m_scrolled; }
    // Scrolls so that row `first` is the top one (clamped to the list).
    void ScrollTo(int first);
    int FirstRow() const { return m_firstRow; }

    ScrollView* m_gameScrollView = nullptr;                    // set in the scene
    std::function<OurGameItem&(engine::Transform&)> m_itemPf;  // set in the scene: makes one row
    engine::GameObject* m_ourGamesObj = nullptr;               // set in the scene: the window
    engine::Text* m_descText = nullptr;                        // set in the scene: the heading
    PopupCurve* m_popupCurve = nullptr;                        // set in the scene
    engine::GameObject* m_moreMark = nullptr;                  // set in the scene: "more below"
    OurgameJsonArray m_ourgameJsonArray;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnSuccess(engine::HttpRequest& request);
    void OnError();
    engine::Task CAddItems();
    void LayoutRows();
    void FollowDrag();

    const Config& m_config;
    engine::HttpClient& m_http;
    engine::CoroutineHandle m_fetch{}; // the document request of the latest opening
    int m_firstRow = 0;
    bool m_scrolled = false;
    bool m_dragging = false;
    float m_dragFromY = 0; // canvas y where the current drag step began
};
