/*
 * Keeps the current App's touch list and key flags up to date from platform events. BeginFrame
 * runs before a frame's events arrive: it clears the flags and ages the phases left by the last
 * frame, and the Touch calls then set new ones. A finger id has at most one entry.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace engine {

void Input::BeginFrame() {
    auto& s = State();
    s.backPressed = false;
    s.confirmPressed = false;
    // Must precede the loop: a lift held back by endPending becomes Ended below and has to last
    // one frame.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : s.touches) {
        t.phase = t.endPending ? TouchPhase::Ended : TouchPhase::Stationary;
        t.endPending = false;
    }
}

void Input::TouchDown(int fingerId, Vector2 position) {
    auto& s = State();
    for (auto& t : s.touches)
        if (t.fingerId == fingerId) {
            t.position = position;
            t.phase = TouchPhase::Began;
            return;
        }
    s.touches.push_back({fingerId, position, TouchPhase::Began});
}

void Input::TouchMove(int fingerId, Vector2 position) {
    for (auto& t : State().touches)
        if (t.fingerId == fingerId) {
            t.position = position;
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        }
}

void Input::TouchUp(int fingerId, Vector2 position) {
    for (auto& t : State().touches)
        if (t.fingerId == fingerId) {
            t.position = position;
            // A tap that begins and ends inside one frame still shows as Began for that frame.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Ended;
            else t.endPending = true;
        }
}

} // namespace engine
