#pragma once
// The sound switch on a UI button: stores the sound setting (SETTING_SOUND "1" on, "0" off),
// shows it with one of two pictures, and starts or stops the music at once. Each time it is
// enabled it re-reads the stored setting, writes it back and, with sound on, starts the main
// music. Switching off also drops a delayed start of the main music still waiting (the one
// the home screen schedules after the opening), so the music stays off.
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

#include <array>

namespace engine {
class Image;
}

class SoundBtn : public engine::Component {
public:
    // The button's click: flips the switch, then clicks (heard only when sound just came on).
    void OnTouchButton();
    bool IsSound() const { return m_isSound; }

    std::array<engine::SpritePtr, 2> m_soundSprite{}; // set in the scene: [0] off, [1] on
    engine::Image* m_soundImage = nullptr;            // set in the scene: shows the state
    bool m_isSound = true;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void SetSound(bool isSound);
};
