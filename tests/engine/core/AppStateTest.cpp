// The state of a run belongs to its App: the clock, the screen, the folders, the touches, and the
// registries of live cameras, sprite renderers, canvases and buttons. Whatever one App left
// behind, the next starts clean; with no App readers see the defaults and writers stop loudly.
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/platform/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UI.h"
#include "support/TestTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace engine;

namespace {

// What a fresh run sees; `where` names the case in failures.
void ExpectClean(const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::UnscaledTime(), 0);
    EXPECT_EQ(Time::GameTime(), 0);
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(Screen::Width(), 640);
    EXPECT_EQ(Screen::Height(), 1136);
    EXPECT_EQ(Screen::DeviceWidth(), 640);
    EXPECT_EQ(Paths::AssetRoot(), "assets");
    EXPECT_EQ(Paths::PersistentDataPath(), ".");
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::BackPressed());
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_TRUE(SpriteRenderer::EnabledRenderers().empty());
}

} // namespace

TEST(AppState, ANewAppStartsCleanWhateverTheLastOneLeft) {
    {
        App app;
        UI& ui = UI::Instance();
        app.AddSystem(ui);
        Screen::SetResolution(852, 1136, false);
        Screen::SetDeviceSize(1080, 1440);
        Paths::SetAssetRoot("elsewhere");
        Time::SetTimeScale(0.5f);
        app.Frame(0.25f);
        Input::TouchDown(3, {10, 20});
        Input::PressBack();
        GameObject::Create("cam").AddComponent<Camera>();
        GameObject::Create("piece").AddComponent<SpriteRenderer>();
        auto& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<Canvas>();
        auto& button = GameObject::Create("PLAY", &canvas.GetTransform());
        button.AddComponent<Button>();
        UI::SetModal(&canvas);
        ASSERT_NE(Camera::Main(), nullptr);
        ASSERT_EQ(SpriteRenderer::EnabledRenderers().size(), 1u);
        ASSERT_EQ(Button::EnabledButtons().size(), 1u);
        ASSERT_EQ(Time::FrameCount(), 1);
        ASSERT_EQ(Input::TouchCount(), 1);
    } // the objects go with their App, and leave its registries as they go

    ExpectClean("no App");

    App app;
    ExpectClean("the next App");
    EXPECT_TRUE(Button::EnabledButtons().empty());
    EXPECT_EQ(UI::Modal(), nullptr);
    EXPECT_EQ(UI::FindActiveButton("PLAY"), nullptr);
    // Orders of creation restart too: the first renderer of this App comes first.
    auto& first = GameObject::Create("first").AddComponent<SpriteRenderer>();
    auto& second = GameObject::Create("second").AddComponent<SpriteRenderer>();
    EXPECT_EQ(first.CreationOrder(), 1u);
    EXPECT_EQ(second.CreationOrder(), 2u);
    EXPECT_EQ(SpriteRenderer::EnabledRenderers(), (std::vector<SpriteRenderer*>{&first, &second}));
}

TEST(AppState, WritingRunStateWithoutAnAppStopsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Time::SetTimeScale(0), "no App exists");
    EXPECT_DEATH(Screen::SetResolution(852, 1136, false), "no App exists");
    EXPECT_DEATH(Paths::SetAssetRoot("elsewhere"), "no App exists");
    EXPECT_DEATH(Input::TouchDown(0, {1, 1}), "no App exists");
    EXPECT_DEATH(UI::Instance(), "no App exists");
}

// The saved-data folder the platform gives is named after the App's maker and name; an App
// without a name (or no App) gets the working folder, never another game's.
TEST(AppState, TheDefaultDataFolderIsNamedAfterTheAppsIdentity) {
    testkit::TempFolder home;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
    EXPECT_EQ(Paths::DefaultPersistentDataPath(), ".");
    {
        App app;
        EXPECT_EQ(Paths::DefaultPersistentDataPath(), ".");
    }
    {
        App app(AppIdentity{"Probe", "Studio", "2.5", "Probe Game"});
        EXPECT_EQ(Paths::DefaultPersistentDataPath(), (home.Path() / "Studio" / "Probe").string());
        EXPECT_EQ(app.Identity().UserAgent(), "Probe/2.5");
    }
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}
