#pragma once
// The logo scene's component. The logo animation calls SetZibboZ (brings the character in front)
// and EndFrame (the animation is over); one second later the game moves on to the play scene.
#include "engine/core/Component.h"

namespace engine {
class Transform;
}

class Logo : public engine::Component {
public:
    void SetZibboZ();
    void EndFrame();

    engine::Transform* m_logoZibboTr = nullptr; // the character's picture; set in the logo scene

protected:
    void Awake() override;

private:
    void InvokeSetState();
};
