// Our animated logo: the fox and the title over the studio background.
#include "core/Logo.h"
#include "core/LogoAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/Scenes.h"

using engine::GameObject;

namespace {

// Takes the image's size from its sprite, so the sprite must be set before SetNativeSize. The
// images ignore touches, and the RectTransform is returned so the caller can stretch or animate
// it.
engine::RectTransform& AddImage(engine::Transform& parent, const char* name, const char* sprite) {
    auto& object = GameObject::Create(name, &parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    auto& image = object.AddComponent<engine::Image>();
    image.SetSprite(sprite);
    image.SetNativeSize();
    image.SetRaycastTarget(false);
    return rect;
}

} // namespace

void BuildLogoScene(engine::Scene& scene) {
    auto& cameraObj = GameObject::Create(scene, "Logo Camera");
    // x 3.2 and y 5.68 are half of a 6.4 by 11.36 view, which puts the view's lower left corner at
    // the world origin.
    cameraObj.GetTransform().SetPosition({3.2f, 5.68f, -10});
    cameraObj.AddComponent<engine::Camera>().SetBackgroundColor({1.0f, 0.95f, 0.86f, 1});

    auto& canvasObj = GameObject::Create(scene, "LogoCanvas");
    canvasObj.AddComponent<engine::Canvas>();
    canvasObj.AddComponent<engine::RectTransform>().Stretch();

    auto& bg = AddImage(canvasObj.GetTransform(), "Background", "logo_bg");
    // Stretching replaces the native size AddImage gave it, so the background fills the canvas
    // whatever the screen's shape.
    bg.Stretch();
    // The fox comes first, so it starts behind the title until SetZibboZ brings it forward.
    auto& fox = AddImage(canvasObj.GetTransform(), "LogoZibbo", "logo_fox");
    auto& title = AddImage(canvasObj.GetTransform(), "LogoTitle", "logo_title");

    auto& logo = canvasObj.AddComponent<Logo>();
    logo.m_logoZibboTr = &fox.GetTransform();
    auto& anim = canvasObj.AddComponent<LogoAnimation>();
    anim.m_title = &title;
    anim.m_fox = &fox;
    // Both callbacks hold a reference to the Logo on this same canvas object, so it has to live as
    // long as the animation can still fire them.
    anim.m_events = {{LogoAnimation::kZibboZTime, [&logo] { logo.SetZibboZ(); }},
                     {LogoAnimation::kEndTime, [&logo] { logo.EndFrame(); }}};
}
