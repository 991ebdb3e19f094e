// The desktop backend on SDL's dummy video driver: the frame reaches the window at the render
// resolution, and window events become touches (in render pixels), the back key, pause and quit.
#include "support/TestRenderKit.h"

#include "engine/platform/Window.h"

#include <gtest/gtest.h>

using namespace testkit;

namespace {

// Records each pause callback in order, so the test can compare the whole sequence and a repeated
// call would show up as an extra entry.
class PauseProbe : public Component {
public:
    std::vector<bool> calls;

protected:
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// SDL copies the event into its queue, so passing a local is enough; nothing reacts until the next
// app.Frame. A return of 1 means queued, while 0 means an event filter dropped it. The ASSERT
// leaves only this helper, not the calling test.
void Push(SDL_Event e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// SDL_Event is a union, so only the member that matches the type may be filled: motion for moves,
// button for presses and releases. Here x and y are in window pixels, not render pixels.
SDL_Event Mouse(Uint32 type, Uint32 windowId, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.windowID = windowId;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.windowID = windowId;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Unlike the mouse, SDL gives finger positions as fractions of the window from 0 to 1.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event WindowEvent(Uint32 windowId, Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    e.window.event = what;
    return e;
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    return e;
}

} // namespace

TEST(WindowBackend, ShowsTheFrameAndTurnsEventsIntoInput) {
    // Must come before the renderer is created, because SDL reads the driver hint when its video
    // part starts. Override priority also beats a driver set in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    Log::SetQuiet(true);
    App app;
    Screen::SetResolution(640, 1136, false);
    auto renderer = Renderer::Create(RendererKind::Window, 640, 1136);
    ASSERT_EQ(renderer->Kind(), RendererKind::Window);
    Window* window = renderer->GetWindow();
    ASSERT_NE(window, nullptr);
    app.AddSystem(*window);
    app.AddSystem(*renderer);
    auto& probe = GameObject::Create("probe").AddComponent<PauseProbe>();
    GameObject::Create("cam").AddComponent<Camera>().SetBackgroundColor({0, 0, 1, 1});

    // Fitted to the dummy desktop, which is smaller than the render resolution.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window->SdlWindow(), &ww, &wh);
    EXPECT_LT(window->Scale(), 1.0f);
    // Window sizes are whole pixels, so rounding may put each side up to one pixel off.
    EXPECT_NEAR(ww, 640 * window->Scale(), 1);
    EXPECT_NEAR(wh, 1136 * window->Scale(), 1);

    app.Frame(kDt);
    FramePixels frame = renderer->ReadPixels();
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 1136);
    EXPECT_EQ(Rgb(frame, 320, 568), 0x0000ffu);

    Uint32 id = SDL_GetWindowID(window->SdlWindow());
    // Half the width and a quarter of the height must arrive as 320 and 1136 / 4 = 284, whatever
    // the window's scale. The tolerance of 2 covers the integer divisions here and the scaling
    // back up.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, id, ww / 2, wh / 4));
    // SDL's id 77 must not leak through: the touch gets a small id of its own. The position
    // becomes 0.25 * 640 = 160 and 0.75 * 1136 = 852.
    Push(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
    Push(Key(SDLK_ESCAPE));
    app.Frame(kDt);
    ASSERT_EQ(Input::TouchCount(), 2);
    const Touch& mouse = Input::GetTouch(0);
    EXPECT_EQ(mouse.fingerId, 0);
    EXPECT_EQ(mouse.phase, TouchPhase::Began);
    EXPECT_NEAR(mouse.position.x, 320, 2);
    EXPECT_NEAR(mouse.position.y, 284, 2);
    const Touch& finger = Input::GetTouch(1);
    EXPECT_EQ(finger.fingerId, 1); // the mouse holds finger 0
    EXPECT_NEAR(finger.position.x, 160, 2);
    EXPECT_NEAR(finger.position.y, 852, 2);
    EXPECT_TRUE(Input::BackPressed());

    Push(Mouse(SDL_MOUSEMOTION, id, ww / 2, wh / 2));
    Push(Finger(SDL_FINGERUP, 77, 0.25f, 0.75f));
    app.Frame(kDt);
    // No new key event was pushed, so the back key counts for one frame only.
    EXPECT_FALSE(Input::BackPressed());
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 568, 2);
    // A lifted finger is still listed in the frame that ends it, so game code can see the Ended
    // phase.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

    Push(Mouse(SDL_MOUSEBUTTONUP, id, ww / 2, wh / 2));
    app.Frame(kDt);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // One more frame without events clears the ended mouse touch.
    app.Frame(kDt);
    EXPECT_EQ(Input::TouchCount(), 0);

    // Pause and resume only on real changes.
    Push(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST));
    Push(WindowEvent(id, SDL_WINDOWEVENT_MINIMIZED));
    app.Frame(kDt);
    Push(WindowEvent(id, SDL_WINDOWEVENT_RESTORED));
    // Four events give two calls: focus lost already paused the app, so minimizing adds nothing,
    // and of restored and focus gained only one resumes it.
    Push(WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED));
    app.Frame(kDt);
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false}));

    EXPECT_FALSE(app.QuitRequested());
    Push(WindowEvent(id, SDL_WINDOWEVENT_CLOSE));
    app.Frame(kDt);
    EXPECT_TRUE(app.QuitRequested());

    // A new render resolution refits the window to its aspect.
    Screen::SetResolution(852, 1136, false);
    app.Frame(kDt);
    SDL_GetWindowSize(window->SdlWindow(), &ww, &wh);
    // The aspect goes from 640 / 1136, about 0.56, to 852 / 1136 = 0.75, so a window left at its
    // old size would fail.
    EXPECT_NEAR(static_cast<float>(ww) / wh, 852.0f / 1136.0f, 0.01f);
    EXPECT_EQ(renderer->ReadPixels().width, 852);
    renderer.reset();
}

TEST(WindowBackend, WithoutAWindowTheGameStillRendersOffScreen) {
    // SDL knows no driver of this name, so no window can be opened and Create has to fall back to
    // the software renderer.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    Log::SetQuiet(true);
    App app;
    Screen::SetResolution(640, 1136, false);
    auto renderer = Renderer::Create(RendererKind::Window, 640, 1136);
    EXPECT_EQ(renderer->Kind(), RendererKind::Software);
    EXPECT_EQ(renderer->GetWindow(), nullptr);
    renderer->Render();
    EXPECT_EQ(renderer->ReadPixels().width, 640);
    renderer.reset();
    // Hints hold for the whole process, so the dummy driver is put back for tests that run later.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
}
