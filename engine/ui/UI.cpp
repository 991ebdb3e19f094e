#include "engine/ui/UI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIPanel.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

struct Press {
    int fingerId;
    Button* button;
};

std::vector<Press>& Presses() {
    static std::vector<Press> list;
    return list;
}

Press* FindPress(int fingerId) {
    for (Press& p : Presses())
        if (p.fingerId == fingerId) return &p;
    return nullptr;
}

void Release(int fingerId) {
    Press* p = FindPress(fingerId);
    if (!p) return;
    Button* b = p->button;
    std::erase_if(Presses(), [fingerId](const Press& q) { return q.fingerId == fingerId; });
    b->ShowPressed(false);
}

} // namespace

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
    if (std::size_t slash = name.find('/'); slash != std::string_view::npos) {
        panel = name.substr(0, slash);
        name = name.substr(slash + 1);
    }
    const auto& list = Button::EnabledButtons();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->GetGameObject().Name() == name && (*it)->CanInteract() && (panel.empty() || InPanel(**it, panel)))
            return *it;
    return nullptr;
}

void UI::Forget(Button& button) {
    std::erase_if(Presses(), [&button](const Press& p) { return p.button == &button; });
}

void UI::OnSceneSwitched() {
    for (Press& p : Presses())
        p.button->ShowPressed(false);
    Presses().clear();
}

void UI::BeforeFrame() {
    // Presses of fingers that are gone (input reset, focus lost) are dropped without a click.
    std::erase_if(Presses(), [](const Press& p) {
        for (int i = 0; i < Input::TouchCount(); ++i)
            if (Input::GetTouch(i).fingerId == p.fingerId) return false;
        p.button->ShowPressed(false);
        return true;
    });
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        switch (touch.phase) {
        case TouchPhase::Began: {
            Release(touch.fingerId);
            Button* b = ButtonFor(Raycast(touch.position));
            if (b && b->CanInteract()) {
                Presses().push_back({touch.fingerId, b});
                b->ShowPressed(true);
            }
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (Press* p = FindPress(touch.fingerId))
                p->button->ShowPressed(ButtonFor(Raycast(touch.position)) == p->button);
            break;
        case TouchPhase::Ended:
            if (Press* p = FindPress(touch.fingerId)) {
                Button* b = p->button;
                bool over = ButtonFor(Raycast(touch.position)) == b;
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
