#pragma once
// Touches for the UI. As a System, its BeforeFrame reads the frame's Input (register it after
// whatever feeds Input: the window's event pump, scripted input) and drives the buttons: a touch
// that begins over a button presses it, lifting it over the same button clicks it, so click
// callbacks run before the Update of that frame. The queries below are answered on demand from
// the current layout, so they work during Update for touches that began in the same frame.
// Each App has one UI (Instance), which keeps that App's enabled canvases and buttons, the
// presses held and the modal object. Main thread only.
#include "engine/core/App.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Button;
class Canvas;
class GameObject;
class Graphic;

// Trace event "button_rect" {name, x, y, w, h}: an enabled, interactable button's place on the
// screen (centre and size in render pixels, origin top-left) once it has come to rest after
// being shown (its centre stayed put for a few frames), once each time it is shown. Tests that
// click in a real window read positions from it instead of knowing the layout.
class UI : public System {
public:
    // The current App's UI (register it as a system of that App); stops the program without one.
    static UI& Instance() { return App::Current().Get<UI>(); }

    void BeforeFrame() override;
    void AfterLateUpdate() override;
    void OnSceneSwitched() override;

    // A modal object (an in-game alert) takes every touch and every scripted button press while
    // it is set: FindActiveButton finds only buttons under it. Its full-screen backdrop must be
    // a raycast target on the topmost canvas, so touches and IsPointerOverUI stop at it. Null
    // clears it.
    static void SetModal(GameObject* root);
    static GameObject* Modal();

    // True when that finger's touch (of this frame) is over an active raycast target of an
    // active canvas; false when the finger is not down.
    static bool IsPointerOverUI(int fingerId);
    // The same for a render-pixel position (origin top-left).
    static bool IsOverUI(Vector2 screen);
    // The topmost raycast target under a render-pixel position, or null.
    static Graphic* Raycast(Vector2 screen);
    // The button that takes a touch on `graphic`: the first enabled one on it or its ancestors.
    static Button* ButtonFor(Graphic* graphic);
    // The active, interactable button whose object has this name (the most recently enabled
    // one if several do), or null: scripted input's "button": "NAME". "PANEL/NAME" takes only a
    // button inside the tree of the UIPanel named PANEL ("share/CLOSE").
    static Button* FindActiveButton(std::string_view name);

    // Drops any press held on `button` (it was disabled or destroyed).
    static void Forget(Button& button);

private:
    friend class App;
    friend class Button;
    friend class Canvas;
    UI(); // puts the canvases' drawing on the App's render registry

    struct Press {
        int fingerId;
        Button* button;
    };
    // Where each shown button was last seen, until it is reported at rest ("button_rect").
    struct Placement {
        std::string name;
        Vector2 centre{-1e9f, -1e9f};
        int stillFrames = 0;
        bool reported = false;
    };

    Press* FindPress(int fingerId);
    void Release(int fingerId);

    std::vector<Canvas*> m_canvases; // enabled, in the order they were enabled
    std::uint64_t m_canvasesMade = 0;
    std::vector<Canvas*> m_drawRoots, m_raycastRoots; // reused each frame
    std::vector<Button*> m_buttons; // enabled, in the order they were enabled
    std::vector<Press> m_presses;
    GameObject* m_modal = nullptr;
    std::unordered_map<const Button*, Placement> m_placements;
};

} // namespace engine
