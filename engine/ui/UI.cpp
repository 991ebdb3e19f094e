/*
 * Turns touches into button presses and clicks, and finds which graphic or button lies under a
 * point. BeforeFrame raycasts each touch, lets ButtonFor climb from the graphic to a button, and
 * keeps the pair in m_presses until the finger lifts, is cancelled or vanishes. Those entries are
 * raw pointers, so a button must go through Forget before it is destroyed. After the late update,
 * resting buttons are traced from the same m_buttons list that FindActiveButton searches.
 */
#include "engine/ui/UI.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderRegistry.h"
#include "engine/core/Input.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIPanel.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

// The root counts as under itself, so a button on the modal object still passes.
bool Under(const Transform& t, const GameObject& root) {
    for (const Transform* p = &t; p; p = p->Parent())
        if (&p->GetGameObject() == &root) return true;
    return false;
}

// Each frame is compared with the one before, on each axis. The first sighting counts 0 because
// the stored centre starts far off, so a still button is reported on its fourth frame.
constexpr int kRestFrames = 3;
constexpr float kRestPixels = 1.5f;

} // namespace

UI::UI() {
    App::Current().Get<RenderRegistry>().interfaceLayer = [](QuadBatch& batch, int width, int height) {
        Canvas::DrawAll(batch, width, height);
    };
}

UI::Press* UI::FindPress(int fingerId) {
    for (Press& p : m_presses)
        if (p.fingerId == fingerId) return &p;
    return nullptr;
}

void UI::Release(int fingerId) {
    Press* p = FindPress(fingerId);
    if (!p) return;
    // Read before the erase, which leaves `p` dangling.
    Button* b = p->button;
    std::erase_if(m_presses, [fingerId](const Press& q) { return q.fingerId == fingerId; });
    b->ShowPressed(false);
}

void UI::SetModal(GameObject* root) {
    Instance().m_modal = root;
}

GameObject* UI::Modal() {
    return Instance().m_modal;
}

void UI::AfterLateUpdate() {
    auto& placements = m_placements;
    // Forgetting everything while tracing is off means buttons are reported afresh once it is on.
    if (!Trace::Active()) {
        placements.clear();
        return;
    }
    const auto& buttons = m_buttons;
    // Dropping buttons that are no longer enabled lets them be reported again when next shown. The
    // old keys are only compared, never dereferenced, so they may point to destroyed buttons.
    std::erase_if(placements, [&](const auto& entry) {
        return std::find(buttons.begin(), buttons.end(), entry.first) == buttons.end();
    });
    for (Button* button : buttons) {
        auto* rt = button->GetGameObject().GetComponent<RectTransform>();
        if (!rt || !button->CanInteract()) continue;
        Placement& p = placements[button];
        // A new entry has an empty name and is filled here. A renamed button, or another one at
        // the same address, starts over as well.
        if (p.name != button->GetGameObject().Name()) p = {button->GetGameObject().Name()};
        if (p.reported) continue;
        const Rect r = rt->CanvasRect();
        // Canvas y runs up and screen y runs down, so the rect's top edge, y + height, gives the
        // screen's top-left corner and both sizes come out positive.
        const Vector2 a = Canvas::CanvasToScreen({r.x, r.y + r.height});
        const Vector2 b = Canvas::CanvasToScreen({r.x + r.width, r.y});
        const Vector2 centre{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
        const bool still =
            std::abs(centre.x - p.centre.x) <= kRestPixels && std::abs(centre.y - p.centre.y) <= kRestPixels;
        p.stillFrames = still ? p.stillFrames + 1 : 0;
        p.centre = centre;
        if (p.stillFrames < kRestFrames) continue;
        p.reported = true;
        Trace::Emit("button_rect", {{"name", p.name},
                                    {"x", std::lround(centre.x)},
                                    {"y", std::lround(centre.y)},
                                    {"w", std::lround(b.x - a.x)},
                                    {"h", std::lround(b.y - a.y)}});
    }
}

Graphic* UI::Raycast(Vector2 screen) {
    return Canvas::Raycast(screen);
}

bool UI::IsOverUI(Vector2 screen) {
    return Raycast(screen) != nullptr;
}

bool UI::IsPointerOverUI(int fingerId) {
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch& t = Input::GetTouch(i);
        if (t.fingerId == fingerId) return IsOverUI(t.position);
    }
    return false;
}

Button* UI::ButtonFor(Graphic* graphic) {
    if (!graphic) return nullptr;
    // A disabled button is passed over and the climb goes on. One that is enabled but cannot
    // interact is still returned, so it stops the touch from reaching a button further up.
    for (Transform* t = &graphic->GetTransform(); t; t = t->Parent())
        if (auto* b = t->GetGameObject().GetComponent<Button>(); b && b->Enabled()) return b;
    return nullptr;
}

namespace {
// True when `button` lies in the tree of a UIPanel named `panel`.
bool InPanel(const Button& button, std::string_view panel) {
    for (Transform* t = &button.GetTransform(); t; t = t->Parent())
        if (auto* p = t->GetGameObject().GetComponent<UIPanel>(); p && p->Name() == panel) return true;
    return false;
}
} // namespace

Button* UI::FindActiveButton(std::string_view name) {
    std::string_view panel;
    // Splits at the first slash, so any later one belongs to the button's name. An empty panel
    // part, as in "/CLOSE", matches buttons in any panel.
    if (std::size_t slash = name.find('/'); slash != std::string_view::npos) {
        panel = name.substr(0, slash);
        name = name.substr(slash + 1);
    }
    const UI& ui = Instance();
    const auto& list = ui.m_buttons;
    const GameObject* modal = ui.m_modal;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->GetGameObject().Name() == name && (*it)->CanInteract() &&
            (!modal || Under((*it)->GetTransform(), *modal)) && (panel.empty() || InPanel(**it, panel)))
            return *it;
    return nullptr;
}

// Drops the press without calling ShowPressed, since the button may be in the middle of going
// away.
void UI::Forget(Button& button) {
    std::erase_if(Instance().m_presses, [&button](const Press& p) { return p.button == &button; });
}

void UI::OnSceneSwitched() {
    for (Press& p : m_presses)
        p.button->ShowPressed(false);
    m_presses.clear();
}

void UI::BeforeFrame() {
    // Presses of fingers that are gone (input reset, focus lost) are dropped without a click.
    std::erase_if(m_presses, [](const Press& p) {
        for (int i = 0; i < Input::TouchCount(); ++i)
            if (Input::GetTouch(i).fingerId == p.fingerId) return false;
        p.button->ShowPressed(false);
        return true;
    });
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        switch (touch.phase) {
        case TouchPhase::Began: {
            // Clears a press left over from an earlier touch with the same id, so a finger holds
            // one press at most.
            Release(touch.fingerId);
            Button* b = ButtonFor(Raycast(touch.position));
            if (b && b->CanInteract()) {
                m_presses.push_back({touch.fingerId, b});
                b->ShowPressed(true);
            }
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            // Sliding off only changes the look; the press is kept, so sliding back shows it
            // pressed again and lifting there still clicks.
            if (Press* p = FindPress(touch.fingerId))
                p->button->ShowPressed(ButtonFor(Raycast(touch.position)) == p->button);
            break;
        case TouchPhase::Ended:
            if (Press* p = FindPress(touch.fingerId)) {
                Button* b = p->button;
                bool over = ButtonFor(Raycast(touch.position)) == b;
                // Release comes before the click because the callback may destroy the button or
                // change m_presses, after which neither `p` nor `b` could be used.
                Release(touch.fingerId);
                if (over) b->Press();
            }
            break;
        case TouchPhase::Canceled:
            Release(touch.fingerId);
            break;
        }
    }
}

} // namespace engine
