#pragma once
// Blinks one object: while this component is enabled, the object is toggled on and off every
// BLINK_TIME seconds of scaled game time (it stands still while the game is paused). Put it on
// an object that stays active, with the blinking object below it.
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

class Blink : public engine::Component {
public:
    static constexpr float BLINK_TIME = 0.5f; // seconds between two toggles

    bool m_isBlink = false;
    engine::GameObject* m_blinkObject = nullptr; // set in the scene; may be absent

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Task CBlinkObject(float second);
};
