#pragma once
// Touches and the back key for the current frame. The platform layer (SDL events, or the scripted
// input of the headless runner) feeds it before each frame; game code only reads it.
// Positions are in screen pixels of the render resolution, origin top-left. The touches are the
// current App's: each App starts with none (and with no App there are none).
#include "engine/core/App.h"
#include "engine/math/Vector.h"

#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
    bool endPending = false; // lifted in the frame it began: Ended shows next frame
};

class Input {
public:
    static int TouchCount() { return static_cast<int>(Read().touches.size()); }
    static const Touch& GetTouch(int index) { return Read().touches.at(static_cast<std::size_t>(index)); }
    // The back key (Escape, Backspace, Android back) went down in this frame.
    static bool BackPressed() { return Read().backPressed; }
    // Enter (Return, keypad Enter) went down in this frame: a modal dialog's positive button.
    static bool ConfirmPressed() { return Read().confirmPressed; }

    // Platform side: called once per frame before the frame runs.
    static void BeginFrame();          // advances phases: Began -> Stationary, drops Ended touches
    static void TouchDown(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);
    static void TouchUp(int fingerId, Vector2 position);
    static void PressBack() { State().backPressed = true; }
    static void PressConfirm() { State().confirmPressed = true; }
    // A modal dialog took this frame's keys: nothing behind it sees them.
    static void ConsumeKeys() { State().backPressed = State().confirmPressed = false; }

private:
    struct Data {
        std::vector<Touch> touches;
        bool backPressed = false;
        bool confirmPressed = false;
    };
    static Data& State() { return App::Current().Get<Data>(); }
    static const Data& Read() {
        static const Data none;
        App* app = App::CurrentOrNull();
        return app ? app->Get<Data>() : none;
    }
};

} // namespace engine
