#pragma once
// The one path of every scene change: fade the view to an opaque colour, stop music and sound,
// load the next scene asynchronously, fade in from black. Lives on the game manager's object, so
// a transition that starts in one scene finishes in the next. Fades run on unscaled time.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

#include <string>

namespace engine {
class SpriteRenderer;
class Transform;
} // namespace engine

class FadeInOut : public engine::Component {
public:
    static constexpr float FADE_TIME = 0.5f;

    // Dropped while a fade runs or a scene is loading.
    void StartFadeOut(const std::string& sceneName);
    void StartFadeIn();
    void SetPosition(engine::Vector3 pos);
    bool IsBusy() const { return m_isFadeInOut || m_isLoading; }

    engine::SpriteRenderer* m_fadeSr = nullptr; // set in the first scene

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Task CPlayFadeOut(std::string sceneName);
    engine::Task CPlayFadeIn();
    void ChangeScene(const std::string& sceneName);
    engine::Task LoadSceneAsync(std::string name);

    float m_timer = 0;
    bool m_isFadeInOut = false;
    bool m_isLoading = false;
    engine::Transform* m_tr = nullptr;
};
