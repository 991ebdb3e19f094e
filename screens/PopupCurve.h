#pragma once
// Slides a popup window up from one screen height below when its object is activated, and back
// down when ClosePopup is called; the closing ends with the window's object (and, with
// m_isParentFalse, its parent's object) deactivated. Both motions run on unscaled time, so
// popups move while the game is paused. Lives on the window's own object, which has a
// RectTransform anchored at the centre of its parent: its anchored position is the window's
// local position.
#include "engine/core/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"

#include <array>

namespace engine {
class RectTransform;
}

class PopupCurve : public engine::Component {
public:
    static constexpr float kHiddenY = -1136; // one reference screen height below the rest position

    // Closes after the opening motion (if one runs) has finished.
    void ClosePopup();
    // A window asked for again while it slides away opens again instead of closing.
    void OpenAgain();
    bool IsOpening() const { return m_isOpen; }
    bool IsClosing() const { return m_isClose; }

    // The curves our popups use: a springy arrival that overshoots its place and settles, and a
    // quick ease-in departure.
    static engine::AnimationCurve SpringOpen();
    static engine::AnimationCurve QuickClose();

    bool m_isOpen = false;
    bool m_isClose = false;
    engine::RectTransform* m_tr = nullptr; // looked up when the component wakes
    engine::Vector3 m_initPos{};           // (0, kHiddenY, 0) once awake
    float m_moveTimer = 0;                 // unscaled seconds into the current motion
    float m_moveTime = 0.3f;               // seconds per motion
    // Set in the scene: [0] the opening (0 = hidden, 1 = in place), [1] the closing (0 = in
    // place, 1 = one screen height down), both over the motion's progress 0..1.
    std::array<engine::AnimationCurve, 2> m_animCurve{SpringOpen(), QuickClose()};
    bool m_isParentFalse = false; // set in the scene: closing also deactivates the parent
    bool m_isAwakeActive = true;  // set in the scene: the window's active state when it wakes

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void SetLocalPosition(engine::Vector3 position);
};
