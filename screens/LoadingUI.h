#pragma once
// The loading indicator shown during web requests (PlayScene::ShowLoadingUI): a dimmed screen
// that keeps touches off the game and a ring of dots turning clockwise on unscaled time, so it
// also turns while the game is paused. Traces the panel "loading".
#include "engine/core/Component.h"
#include "screens/PanelTrace.h"

namespace engine {
class Transform;
}

class LoadingUI : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 300;

    engine::Transform* m_spinner = nullptr; // set in the scene: the turning ring

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    PanelTrace m_trace{"loading"};
};
