#pragma once
// The game's three scenes, each built in code by a plain function shared by the game, the
// headless runner, the tests and the benchmarks.
namespace engine {
class App;
class Scene;
} // namespace engine

// Registers "Boot", "LogoScene" and "PlayScene" with the app.
void RegisterScenes(engine::App& app);

// The first scene: the game manager with its fade and both sound players.
void BuildBootScene(engine::Scene& scene);
// Our animated logo.
void BuildLogoScene(engine::Scene& scene);
// One round: the controller, the world (BuildPlayWorld) and the panels (BuildPlayUI).
void BuildPlayScene(engine::Scene& scene);
