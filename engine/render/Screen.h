#pragma once
// The device screen and the render resolution. The device size comes from the window (or from
// --screen in headless runs); the game picks its render resolution with SetResolution.
#include <string>

namespace engine {

class Screen {
public:
    static int Width() { return s_renderW; }   // render resolution in pixels
    static int Height() { return s_renderH; }
    static int DeviceWidth() { return s_deviceW; }
    static int DeviceHeight() { return s_deviceH; }
    static void SetDeviceSize(int w, int h) { s_deviceW = w, s_deviceH = h; }
    // Chooses the render resolution; emits the trace event "resolution".
    static void SetResolution(int w, int h, bool fullScreen);
    static int TargetFrameRate() { return s_targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_targetFrameRate = fps; }

private:
    static inline int s_deviceW = 640, s_deviceH = 1136;
    static inline int s_renderW = 640, s_renderH = 1136;
    static inline int s_targetFrameRate = 60;
};

} // namespace engine
