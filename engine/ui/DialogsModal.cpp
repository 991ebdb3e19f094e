/*
 * Dialog boxes are shown one at a time as UI objects that are built once and refilled for each
 * box. Present shows a box, queues it behind the current one or passes it to the fallback; a
 * click, or a key read by Poll, goes through Answer, which records the choice and brings up the
 * next box. TakeAnswers then hands over the recorded answers together with the fallback's. The
 * state is shared with a component on the root object, because the App may destroy the objects
 * before the backend is done; Build then makes new ones for the next box. Shutdown is final.
 */
#include "engine/ui/DialogsModal.h"

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <set>
#include <utility>

namespace engine {

class DialogView;

// Boxes wait only while another one is showing: whoever clears `showing` must call ShowNext, or
// the queue stands still. The object pointers do not own anything and are set and cleared as a
// group, with `root` telling whether they can be used.
struct DialogsModal::State {
    std::optional<DialogBox> showing;
    std::deque<DialogBox> waiting;
    std::vector<DialogAnswer> answers;
    std::set<std::uint64_t> forwarded; // boxes the fallback shows
    // Once set it stays set: Present drops new boxes and ShowNext only hides.
    bool stopped = false;

    // The objects on screen; null until the first box, and again once the App destroyed them.
    DialogView* view = nullptr;
    GameObject* root = nullptr;
    Text* title = nullptr;
    Text* message = nullptr;
    Button* positive = nullptr;
    Button* negative = nullptr;
    Text* positiveCaption = nullptr;
    Text* negativeCaption = nullptr;
};

namespace {
using State = DialogsModal::State;

void ShowNext(const std::shared_ptr<State>& state);

// The box on screen is answered: post the answer, take the box down, show the next one.
void Answer(const std::shared_ptr<State>& state, std::uint64_t id, DialogChoice choice) {
    // By then `showing` is empty or holds the next box, whose id differs, so the late click cannot
    // answer a box the player has not seen.
    if (!state->showing || state->showing->id != id) return; // a second click of the same frame
    state->answers.push_back({id, choice, {}});
    state->showing.reset();
    ShowNext(state);
}

} // namespace

// Lives on the modal's root object; tells the backend when the App takes the objects away.
class DialogView : public Component {
public:
    std::shared_ptr<State> state;

protected:
    // A message too long for its box (nothing cuts a text off) is drawn smaller, a step a frame,
    // until it fits or reaches a size still readable.
    void Update() override {
        if (!state || !state->message || !state->showing) return;
        Text& message = *state->message;
        const float room = message.GetRectTransform().Size().y;
        const float minimum = Dialogs::Style().messageSize * 0.6f;
        // The half unit of tolerance keeps rounding from shrinking a text that fits. From a style
        // size of 30 the minimum is 18, and the steps are 27, 24.3, 21.9, 19.7 and then 18, where
        // the second condition ends it.
        if (message.RenderedSize().y > room + 0.5f && message.FontSize() > minimum)
            message.SetFontSize(std::max(minimum, message.FontSize() * 0.9f));
    }

    void OnDestroy() override {
        // The UI must not keep a pointer to an object that is going away; a modal set by someone
        // else is left alone.
        if (UI::Modal() == &GetGameObject()) UI::SetModal(nullptr);
        // Fails when Shutdown has already detached this view. Otherwise the App took the objects,
        // and clearing `root` makes the next Show build them again.
        if (state && state->view == this) {
            state->view = nullptr;
            state->root = nullptr;
            state->title = state->message = state->positiveCaption = state->negativeCaption = nullptr;
            state->positive = state->negative = nullptr;
        }
    }
};

namespace {

RectTransform& Place(Transform& parent, std::string name, Vector2 anchor, Vector2 pivot, Vector2 position,
                     Vector2 size) {
    auto& object = GameObject::Create(std::move(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

// `plain` is used only when there is no usable sprite; a sprite keeps its own colours unless the
// caller sets a tint afterwards.
Image& Picture(GameObject& object, const std::string& sprite, Color plain) {
    auto& image = object.AddComponent<Image>();
    // Missing art (no such sprite in the manifest) draws the plain rectangle, never the magenta
    // placeholder: the alert must stay readable.
    SpritePtr picture = sprite.empty() ? nullptr : SpriteLibrary::Get(sprite);
    if (picture && !picture->placeholder)
        image.SetSprite(std::move(picture));
    else
        image.SetColor(plain);
    return image;
}

Text& Label(GameObject& object, float size, Color color, bool bold) {
    auto& text = object.AddComponent<Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetBold(bold);
    return text;
}

// A plate button: its pivot at the sprite's own pivot (the centre of its face), the caption on
// the face.
Button& PlateButton(Transform& parent, const char* name, const std::string& sprite, Color plain,
                    const DialogStyle& style, Text** caption) {
    auto& rect = Place(parent, name, {0.5f, 0}, {0.5f, 0.5f}, {0, style.buttonCentreFromBottom}, style.buttonSize);
    Image& image = Picture(rect.GetGameObject(), sprite, plain);
    const Vector2 facePivot = image.GetSprite() ? image.GetSprite()->pivot : Vector2{0.5f, 0.5f};
    // The pivot set by Place was provisional: the sprite's own is known only once Picture has
    // loaded it.
    rect.SetPivot(facePivot);
    auto& faceObject = GameObject::Create("Caption", &rect.GetTransform());
    auto& face = faceObject.AddComponent<RectTransform>();
    face.Stretch();
    // Moves the caption from the middle of the rectangle to the face's centre: a pivot of (0.5,
    // 0.6) on a 200 x 100 button shifts it by (0, 10).
    face.SetAnchoredPosition(
        {(facePivot.x - 0.5f) * style.buttonSize.x, (facePivot.y - 0.5f) * style.buttonSize.y});
    Text& text = Label(faceObject, style.captionSize, style.captionColor, true);
    text.SetWrap(false);
    text.SetLanguageHint(LanguageHint::None); // "OK", "Yes", "no": the Latin face in every language
    if (style.captionOutline > 0) text.SetOutline(style.captionOutlineColor, style.captionOutline);
    *caption = &text;
    // Added after the Image, so that the button's first ApplyState finds a graphic to tint.
    return rect.GetGameObject().AddComponent<Button>();
}

void Build(const std::shared_ptr<State>& state) {
    const DialogStyle& style = Dialogs::Style();
    auto& root = GameObject::Create("Dialog");
    root.AddComponent<Canvas>().SetSortOrder(style.sortOrder);
    root.AddComponent<DialogView>().state = state;
    GameObject::DontDestroyOnLoad(root);

    // Children draw in sibling order, so the backdrop is made before the panel that must cover it.
    auto& backdrop = GameObject::Create("DialogBackdrop", &root.GetTransform());
    backdrop.AddComponent<RectTransform>().Stretch();
    // Picture applies the colour only when the sprite is missing; setting it again tints a
    // backdrop that has a sprite as well.
    Picture(backdrop, style.backdropSprite, style.backdropColor).SetColor(style.backdropColor);

    auto& panel = Place(root.GetTransform(), "DialogPanel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, style.panelSize);
    Picture(panel.GetGameObject(), style.panelSprite, style.panelColor);

    const float innerWidth = style.panelSize.x - 2 * style.messageSide;
    auto& title = Place(panel.GetTransform(), "DialogTitle", {0.5f, 1}, {0.5f, 0.5f},
                        {0, -style.titleCentreFromTop}, {innerWidth, style.titleSize * 1.6f});
    state->title = &Label(title.GetGameObject(), style.titleSize, style.titleColor, true);
    state->title->SetWrap(false);
    if (style.titleOutline > 0) state->title->SetOutline(style.titleOutlineColor, style.titleOutline);

    const float buttonsTop = style.buttonCentreFromBottom + style.buttonSize.y * 0.5f;
    // What is left between the message's top and the buttons: a panel 400 high with the message 90
    // down, the buttons' top edge at 100 and a gap of 20 leaves 190. The lower bound keeps the
    // height from falling to zero or below with a small panel.
    const float messageHeight =
        std::max(style.messageSize, style.panelSize.y - style.messageTop - buttonsTop - style.messageToButtons);
    auto& message = Place(panel.GetTransform(), "DialogMessage", {0.5f, 1}, {0.5f, 1}, {0, -style.messageTop},
                          {innerWidth, messageHeight});
    state->message = &Label(message.GetGameObject(), style.messageSize, style.messageColor, false);
    state->message->SetWrap(true);
    state->message->SetRaycastTarget(false);
    state->title->SetRaycastTarget(false);

    state->negative = &PlateButton(panel.GetTransform(), "DialogNegative", style.negativeButtonSprite,
                                   style.negativeButtonColor, style, &state->negativeCaption);
    state->positive = &PlateButton(panel.GetTransform(), "DialogPositive", style.positiveButtonSprite,
                                   style.positiveButtonColor, style, &state->positiveCaption);

    state->root = &root;
    state->view = root.GetComponent<DialogView>();
    // Stays hidden until Show has filled in the texts and callbacks.
    root.SetActive(false);
}

// Han characters have different shapes in Japanese and in either Chinese: the message is drawn
// with the face of the player's language, as the game's texts come in that language.
LanguageHint HintForPlayer() {
    switch (Language::System()) {
    case SystemLanguage::Korean: return LanguageHint::Korean;
    case SystemLanguage::Japanese: return LanguageHint::Japanese;
    case SystemLanguage::ChineseSimplified: return LanguageHint::ChineseSimplified;
    case SystemLanguage::ChineseTraditional: return LanguageHint::ChineseTraditional;
    default: return Text::DefaultLanguageHint();
    }
}

void Hide(const std::shared_ptr<State>& state) {
    if (!state->root) return;
    state->root->SetActive(false);
    // Only this dialog's own claim is given up; another modal object stays in force.
    if (UI::Modal() == state->root) UI::SetModal(nullptr);
}

void Show(const std::shared_ptr<State>& state, DialogBox box) {
    // Stored before the check for an App, so a run without one still has a current box that can be
    // answered or withdrawn.
    state->showing = std::move(box);
    if (!App::Exists()) return; // recorded only; a script answers it
    if (!state->root) Build(state);
    const DialogBox& b = *state->showing;
    const DialogStyle& style = Dialogs::Style();
    const LanguageHint hint = HintForPlayer();
    state->title->SetText(b.title);
    state->title->SetLanguageHint(hint);
    state->message->SetText(b.message);
    state->message->SetLanguageHint(hint);
    // DialogView may have shrunk the font for an earlier, longer message.
    state->message->SetFontSize(style.messageSize);
    state->positiveCaption->SetText(b.positiveCaption);
    state->negativeCaption->SetText(b.negativeCaption);
    const bool two = !b.negativeCaption.empty();
    // With buttons 200 wide and a gap of 20 the centres go to +110 and -110, which leaves exactly
    // 20 between the edges; a single button is centred.
    const float offset = two ? (style.buttonSize.x + style.buttonGap) * 0.5f : 0;
    auto* positiveRect = state->positive->GetGameObject().GetComponent<RectTransform>();
    auto* negativeRect = state->negative->GetGameObject().GetComponent<RectTransform>();
    positiveRect->SetAnchoredPosition({offset, style.buttonCentreFromBottom});
    negativeRect->SetAnchoredPosition({-offset, style.buttonCentreFromBottom});
    state->negative->GetGameObject().SetActive(two);
    const std::uint64_t id = b.id;
    // The callbacks hold the state weakly and the id by value, so each stays tied to the box it
    // was made for. Answering leads back here and replaces the callback that is running, which
    // Button::Press allows by calling a copy.
    std::weak_ptr<State> weak = state;
    state->positive->SetOnClick([weak, id] {
        if (auto s = weak.lock()) Answer(s, id, DialogChoice::Positive);
    });
    state->negative->SetOnClick([weak, id] {
        if (auto s = weak.lock()) Answer(s, id, DialogChoice::Negative);
    });
    state->root->SetActive(true);
    UI::SetModal(state->root);
}

void ShowNext(const std::shared_ptr<State>& state) {
    if (state->waiting.empty() || state->stopped) {
        Hide(state);
        return;
    }
    // Moved out first, because pop_front destroys the element.
    DialogBox next = std::move(state->waiting.front());
    state->waiting.pop_front();
    Show(state, std::move(next));
}

} // namespace

DialogsModal::DialogsModal(bool windowed, std::unique_ptr<DialogsBackend> fallback)
    : m_state(std::make_shared<State>()), m_windowed(windowed), m_fallback(std::move(fallback)) {}

DialogsModal::~DialogsModal() {
    // Harmless after an explicit Shutdown: the state is already empty, and only the fallback is
    // told again.
    Shutdown();
}

bool DialogsModal::CanDraw() const {
    if (!App::Exists()) return false;
    const Renderer* renderer = Renderer::Current();
    if (!renderer || !renderer->Draws()) return false;
    // Without even the Latin face no text would show: the box would be buttons without words.
    return FontLibrary::Get(FontFace::Latin, false, 32) != nullptr;
}

void DialogsModal::Present(DialogBox box) {
    auto& s = *m_state;
    // A box presented after Shutdown is dropped and gets no answer.
    if (s.stopped) return;
    // SDL's own box stays only as the last resort of a window the game cannot draw in.
    if (m_windowed && m_fallback && !CanDraw()) {
        // The id is noted before the box is moved away; until its answer is taken,
        // AcceptsScriptedAnswer refuses it.
        s.forwarded.insert(box.id);
        m_fallback->Present(std::move(box));
        return;
    }
    if (s.showing)
        s.waiting.push_back(std::move(box));
    else
        Show(m_state, std::move(box));
}

std::vector<DialogAnswer> DialogsModal::TakeAnswers() {
    // The exchange leaves an empty list behind, so each answer is handed out once. The modal's own
    // answers come before the fallback's.
    std::vector<DialogAnswer> out = std::exchange(m_state->answers, {});
    if (m_fallback)
        for (DialogAnswer& a : m_fallback->TakeAnswers()) {
            m_state->forwarded.erase(a.id);
            out.push_back(std::move(a));
        }
    return out;
}

bool DialogsModal::AcceptsScriptedAnswer(std::uint64_t id) const {
    return !m_state->forwarded.contains(id);
}

void DialogsModal::Poll() {
    auto& s = *m_state;
    // With no box up the keys are left for the game.
    if (!s.showing) return;
    // The box takes this frame's keys, whatever it does with them.
    const bool enter = Input::ConfirmPressed();
    const bool back = Input::BackPressed();
    // Both keys are read before this call takes them away from the rest of the frame.
    Input::ConsumeKeys();
    // Confirm wins when both keys arrive in one frame. Back gives the box's escape button, or
    // Dismissed when it names none.
    if (enter)
        Answer(m_state, s.showing->id, DialogChoice::Positive);
    else if (back)
        Answer(m_state, s.showing->id, s.showing->escapeButton.value_or(DialogChoice::Dismissed));
}

void DialogsModal::Withdraw(std::uint64_t id) {
    auto& s = *m_state;
    if (s.showing && s.showing->id == id) {
        // No answer is recorded for a withdrawn box; the next one in the queue takes its place.
        s.showing.reset();
        ShowNext(m_state);
        return;
    }
    std::erase_if(s.waiting, [id](const DialogBox& b) { return b.id == id; });
}

void DialogsModal::Shutdown() {
    auto& s = *m_state;
    s.stopped = true;
    s.showing.reset();
    s.waiting.clear();
    s.answers.clear();
    if (s.root && App::Exists()) {
        Hide(m_state);
        // Detached before the destruction, so the view's OnDestroy no longer touches the state.
        if (s.view) s.view->state.reset();
        GameObject::Destroy(*s.root);
    }
    // Cleared even when the App is already gone, since the pointers would then lead to destroyed
    // objects.
    s.root = nullptr;
    s.view = nullptr;
    if (m_fallback) m_fallback->Shutdown();
}

} // namespace engine
