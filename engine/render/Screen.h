#pragma once
// The device screen and the render resolution. The device size comes from the window (or from
// --screen in headless runs); the game picks its render resolution with SetResolution. Both are
// the current App's; with no App they read the phone's 640 x 1136.
#include "engine/core/App.h"

#include <string>

namespace engine {

class Screen {
public:
    static int Width() { return Read().renderW; } // render resolution in pixels
    static int Height() { return Read().renderH; }
    static int DeviceWidth() { return Read().deviceW; }
    static int DeviceHeight() { return Read().deviceH; }
    static void SetDeviceSize(int w, int h) {
        ScreenState& s = App::Current().ScreenSize();
        s.deviceW = w, s.deviceH = h;
    }
    // Chooses the render resolution; emits the trace event "resolution".
    static void SetResolution(int w, int h, bool fullScreen);
    static int TargetFrameRate() { return Read().targetFrameRate; }
    static void SetTargetFrameRate(int fps) { App::Current().ScreenSize().targetFrameRate = fps; }

private:
    static const ScreenState& Read() {
        static const ScreenState phone;
        App* app = App::CurrentOrNull();
        return app ? app->ScreenSize() : phone;
    }
};

} // namespace engine
