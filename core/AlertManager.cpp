/*
 * Builds an engine dialog request from a title, a message, a type and two optional actions, and
 * hands it to engine::Dialogs. Each button callback owns a listener with a weak handle on the
 * manager and its own copy of the action. A press locks the handle, records the answer in
 * mYesPressed and runs the action. The handle is m_self, made in the constructor and dropped in
 * OnDestroy.
 */
#include "core/AlertManager.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Dialogs.h"

#include <utility>

namespace {
// Stand-ins for a missing action, so every button holds one.
const std::function<void()> s_positiveDoNothing = [] {};
const std::function<void()> s_negativeDoNothing = [] {};
} // namespace

// The answer is recorded before the action runs, so the action can already read mYesPressed.
void PositiveButtonListner::onClick() const {
    auto manager = mDialog.lock();
    if (!manager) return;
    (*manager)->mYesPressed = true;
    m_callFunc();
}

void NegativeButtonListner::onClick() const {
    auto manager = mDialog.lock();
    if (!manager) return;
    (*manager)->mYesPressed = false;
    m_callFunc();
}

// The shared pointer owns only a cell holding the raw pointer, so releasing it never deletes the
// component.
AlertManager::AlertManager() : m_self(std::make_shared<AlertManager*>(this)) {}

AlertManager& AlertManager::Instance() {
    // The search runs on every call; m_instance is refreshed from it and never used as a shortcut.
    if (auto* live = engine::GameObject::FindObjectOfType<AlertManager>()) return *(m_instance = live);
    auto& object = engine::GameObject::Create("AlertManager");
    m_instance = &object.AddComponent<AlertManager>();
    engine::GameObject::DontDestroyOnLoad(object);
    return *m_instance;
}

void AlertManager::OnDestroy() {
    m_self.reset();
    // Another manager may be the current one, so only its own pointer is cleared.
    if (m_instance == this) m_instance = nullptr;
}

void AlertManager::ShowDialog(const std::string& title, const std::string& message, AlertType type,
                              std::function<void()> positiveCallFunc,
                              std::function<void()> negativeCallFunc) {
    // Escape may press only a button that was given no action (see engine::DialogRequest).
    const bool positiveDoesNothing = !positiveCallFunc;
    // Both flags are taken before the moves below, which leave the parameters in an unspecified
    // state.
    const bool negativeDoesNothing = !negativeCallFunc;
    m_type = type;
    m_positiveCallFunc = positiveCallFunc ? std::move(positiveCallFunc) : s_positiveDoNothing;
    m_negativeCallFunc = negativeCallFunc ? std::move(negativeCallFunc) : s_negativeDoNothing;

    // The dialog is built from this request's own values now, not from the fields when the
    // platform gets round to showing it.
    engine::DialogRequest request;
    request.title = title;
    request.message = message;
    request.positiveCaption = type == AlertType::YES_OR_NO ? YES_CAPTION : OK_CAPTION;
    request.onPositive = [listener = PositiveButtonListner{m_self, m_positiveCallFunc}] {
        listener.onClick();
    };
    if (type == AlertType::YES_OR_NO) {
        request.negativeCaption = NO_CAPTION;
        request.onNegative = [listener = NegativeButtonListner{m_self, m_negativeCallFunc}] {
            listener.onClick();
        };
        // With both actions given, escapeButton keeps its default; a missing "Yes" action alone
        // does not change that.
        if (negativeDoesNothing) request.escapeButton = engine::DialogChoice::Negative;
    } else if (positiveDoesNothing) {
        request.escapeButton = engine::DialogChoice::Positive;
    }
    engine::Dialogs::Show(std::move(request));
}
