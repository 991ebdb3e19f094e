/*
 * Runs the catalogue from its opening to its scrolling. ShowOurGamesUI resets the panel and
 * requests the document; OnSuccess parses it and starts CAddItems, which adds the rows one by one
 * and activates the window at the end, while a failure ends in OnError and a hidden panel.
 * Scrolling never moves the content area: m_firstRow names the top row, and LayoutRows places the
 * rows from it. It must therefore run after each change to the list or to m_firstRow.
 */
#include "screens/OurGamesUI.h"

#include "core/AlertManager.h"
#include "core/Config.h"
#include "core/GameManager.h"
#include "core/GameNames.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "screens/OurGameItem.h"
#include "screens/PopupCurve.h"
#include "screens/ScrollView.h"
#include "services/ImageCache.h"
#include "services/NetManager.h"

#include <algorithm>

void OurGamesUI::Awake() {
    engine::Wiring("OurGamesUI")
        .Needs(m_gameScrollView, "its list (m_gameScrollView)")
        .Needs(m_itemPf, "the row template (m_itemPf)")
        .Needs(m_ourGamesObj, "its window (m_ourGamesObj)")
        .Needs(m_descText, "the heading (m_descText)")
        .Needs(m_popupCurve, "the window's motion (m_popupCurve)")
        .Needs(m_moreMark, "the more-below mark (m_moreMark)");
}

void OurGamesUI::OnDestroy() {
    // The runner outlives the play scene: an answer must not reach this destroyed panel.
    if (auto* net = engine::GameObject::FindObjectOfType<NetManager>()) net->Cancel(m_fetch);
}

void OurGamesUI::OnDisable() {
    Panel::OnDisable();
    // Panel::Start hides the panel before it marks it as started, so that first hiding saves
    // nothing.
    if (Started()) GameManager::Instance().AllSaveData();
}

void OurGamesUI::ShowOurGamesUI() {
    // Shown again while up (scripted presses reach buttons behind the backdrop): it starts over,
    // and the earlier fetch is forgotten.
    GetGameObject().SetActive(false);
    GetGameObject().SetActive(true);
    // The window stays off until CAddItems has filled the rows; switching it on again there is
    // what starts its opening slide.
    m_ourGamesObj->SetActive(false);
    m_gameScrollView->RemoveAllItem();
    m_firstRow = 0;
    // With no rows left this only hides the more-below mark.
    LayoutRows();
    if (auto* net = engine::GameObject::FindObjectOfType<NetManager>()) net->Cancel(m_fetch);
    m_fetch = NetManager::Instance().Get(
        m_config.OURGAME_ADDRESS, [this](engine::HttpRequest& request) { OnSuccess(request); },
        [this](const std::string&) { OnError(); }, true,
        // The runner has shown its alert: nothing will fill the list, so it must not stay up.
        [this] { GetGameObject().SetActive(false); });
    m_descText->SetText(GameManager::Instance().GetLanguageText(LanguageTextType::COMM_MOREGAMES));
}

void OurGamesUI::OnSuccess(engine::HttpRequest& request) {
    auto document = OurgameJsonArray::Parse(request.Text());
    if (!document) {
        engine::Log::Info("ourgames.json is not a catalogue: " + request.Url());
        OnError();
        return;
    }
    // Kept in a member because CAddItems walks the entries by reference across many frames, long
    // after this request's callback has returned.
    m_ourgameJsonArray = std::move(*document);
    StartCoroutine(CAddItems());
}

void OurGamesUI::OnError() {
    AlertManager::Instance().ShowDialog("", GameManager::Instance().GetLanguageText(LanguageTextType::COMM_ERR),
                                        AlertType::OK, nullptr, nullptr);
    GetGameObject().SetActive(false);
}

// Waits for each row's picture before making the next row, so the window opens only after the last
// request is done. A row without a usable picture still counts and stays listed.
engine::Task OurGamesUI::CAddItems() {
    engine::Transform& content = m_gameScrollView->m_contentTr->GetTransform();
    // Every entry, the last one included, up to kMaxListed rows.
    int listed = 0;
    for (const OurgameJson& entry : m_ourgameJsonArray.games) {
        // Skipped before the count, so this game's own entry takes none of the kMaxListed places.
        if (entry.aosBundleID == m_config.APPLICATION_ID) continue;
        // The old value is compared: entries 1 to 64 see 0 to 63 and pass, the 65th sees 64 and
        // stops the loop. A catalogue of exactly 64 logs nothing.
        if (listed++ == kMaxListed) {
            engine::Log::Info("the catalogue lists its first " + std::to_string(kMaxListed) + " games only");
            break;
        }
        OurGameItem& item = m_itemPf(content);
        // The row must be in the list before LayoutRows, which places only listed rows.
        m_gameScrollView->AddItem(item.GetGameObject());
        item.SetItem(entry);
        LayoutRows();
        if (entry.imagePath.empty()) continue;

        const std::string url = ImageCache::Resolve(m_config.SERVER_ADDRESS, entry.imagePath);
        if (url.empty()) continue;
        const ImageCache::Lookup lookup = ImageCache::Find(url, url, m_config.ANALYTICS_FILE);
        std::shared_ptr<engine::HttpRequest> www = m_http.Get(lookup.url);
        while (!www->IsDone()) co_await engine::NextFrame{};
        if (!www->Error() && www->Picture()) {
            // Stored only when the picture did not come from a file already and the lookup names a
            // file to write.
            if (!lookup.isFile && lookup.file) ImageCache::Store(*www->Picture(), *lookup.file, www->PictureHold());
            item.SetImage(ImageCache::PictureSprite(*www));
        }
    }
    m_ourGamesObj->SetActive(true);
    co_await engine::NextFrame{};
}

void OurGamesUI::OnTouchButton(const std::string& name) {
    m_trace.Pressed(name);
    if (name == ButtonName::CLOSE) m_popupCurve->ClosePopup();
}

void OurGamesUI::ScrollTo(int first) {
    const int rows = m_gameScrollView->GetChildCount();
    // With 10 rows the top row ranges from 0 to 6. With four or fewer, max keeps the upper bound
    // at 0, as clamp needs, and the list stays put.
    m_firstRow = std::clamp(first, 0, std::max(0, rows - kVisibleRows));
    LayoutRows();
}

// Places each row by its distance from m_firstRow and activates only the visible ones. With
// m_firstRow 2, row 2 sits at y 0, row 5 at -621, and rows 0, 1 and 6 onwards are off.
void OurGamesUI::LayoutRows() {
    const int rows = m_gameScrollView->GetChildCount();
    for (int i = 0; i < rows; ++i) {
        engine::GameObject* row = m_gameScrollView->GetItem(i);
        const int place = i - m_firstRow;
        row->SetActive(place >= 0 && place < kVisibleRows);
        if (auto* rect = row->GetComponent<engine::RectTransform>())
            rect->SetAnchoredPosition({0, -kRowHeight * static_cast<float>(place)});
    }
    m_moreMark->SetActive(m_firstRow + kVisibleRows < rows);
}

void OurGamesUI::Update() {
    FollowDrag();
}

// Turns the first touch into row steps, measured in canvas units like kRowHeight. m_scrolled stays
// set until a frame without touches, so Scrolled() still answers true while the finger lifts.
void OurGamesUI::FollowDrag() {
    if (engine::Input::TouchCount() == 0) {
        // The lifting frame (when a row's click comes) is over.
        m_dragging = m_scrolled = false;
        return;
    }
    const engine::Touch& touch = engine::Input::GetTouch(0);
    const float y = engine::Canvas::ScreenToCanvas(touch.position).y;
    // A drag starts with the first frame that sees the finger down over the open window.
    if (!m_dragging || touch.phase == engine::TouchPhase::Began) {
        // While the window is closed or sliding in this stays false, so the test repeats each
        // frame and a finger held down meanwhile starts its drag once the window rests.
        m_dragging = m_ourGamesObj->ActiveSelf() && !m_popupCurve->IsOpening();
        m_scrolled = false;
        m_dragFromY = y;
        return;
    }
    // A third of a row's drag moves the list by one row; the finger goes on from there.
    const float step = kRowHeight / 3;
    // A step is 69 units: from y 100 to 170 moves one row and measures on from 170. One frame
    // moves one row at most, and a drag at the list's end still counts as scrolled.
    if (y - m_dragFromY >= step) {
        ScrollTo(m_firstRow + 1);
        m_dragFromY = y;
        m_scrolled = true;
    } else if (m_dragFromY - y >= step) {
        ScrollTo(m_firstRow - 1);
        m_dragFromY = y;
        m_scrolled = true;
    }
}
