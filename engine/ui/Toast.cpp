/*
 * Builds a small plate with a label on a canvas of its own and fades it out over time. Show
 * removes an earlier note, creates the objects and hands the label and message to a new Toast,
 * whose Update ages it and destroys the root. A non-null m_text means the note has not yet been
 * reported gone, which keeps "toast_gone" to one event per note.
 */
#include "engine/ui/Toast.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine {

void Toast::Show(const std::string& text) {
    if (auto* old = GameObject::FindObjectOfType<Toast>()) {
        // A faded note has already cleared m_text and traced its end, so it is not reported again
        // here.
        if (old->m_text) Trace::Emit("toast_gone", {{"text", old->m_message}});
        GameObject::Destroy(old->GetGameObject());
    }
    Trace::Emit("toast", {{"text", text}});
    auto& root = GameObject::Create("Toast");
    GameObject::DontDestroyOnLoad(root);
    root.AddComponent<Canvas>().SetSortOrder(kSortOrder);
    root.AddComponent<RectTransform>().Stretch();

    auto& plateObj = GameObject::Create("Plate", &root.GetTransform());
    auto& plate = plateObj.AddComponent<RectTransform>();
    plate.SetAnchors({0.5f, 0}, {0.5f, 0});
    plate.SetPivot({0.5f, 0});
    plate.SetAnchoredPosition({0, 240}); // above a bar of buttons along the bottom edge
    plate.SetSizeDelta({560, 76});
    auto& back = plateObj.AddComponent<Image>();
    back.SetColor({0.1f, 0.07f, 0.14f, 0.82f});
    back.SetRaycastTarget(false);

    auto& labelObj = GameObject::Create("Text", &plateObj.GetTransform());
    labelObj.AddComponent<RectTransform>().Stretch();
    auto& label = labelObj.AddComponent<Text>(text);
    label.SetFontSize(28);
    label.SetBold(true);
    label.SetWrap(false);
    label.SetColor(Color::White());

    auto& toast = root.AddComponent<Toast>();
    toast.m_text = &label;
    toast.m_message = text;
}

void Toast::Update() {
    m_age += Time::UnscaledDeltaTime();
    float left = kShowSeconds - m_age;
    // Alpha stays at 1 until the last kFadeSeconds: at age 1.65, 0.15 s is left, which gives 0.5.
    float alpha = std::clamp(left / kFadeSeconds, 0.0f, 1.0f);
    // The 0.82 repeats the plate's alpha from Show; change both together, or the plate jumps on
    // its first update.
    for (Transform* child : GetTransform().Children())
        if (auto* image = child->GetGameObject().GetComponent<Image>()) image->SetAlpha(0.82f * alpha);
    if (m_text) m_text->SetAlpha(alpha);
    if (left <= 0 && m_text) {
        Trace::Emit("toast_gone", {{"text", m_message}});
        m_text = nullptr; // gone once, though its object goes at the end of the frame
        GameObject::Destroy(GetGameObject());
    }
}

} // namespace engine
