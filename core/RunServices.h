#pragma once
// The run's settings and clients as the game is given them: one record of references, lent to
// the run's App by whoever owns them (the runner's OwnedServices; a test's own). Managers made on
// first use (each `Instance()`) take their references from the record of the App they live in,
// and the scene builders hand components theirs, so no part of the game reaches a client through
// process-wide state. Every reference outlives the App's scene objects. Main thread only.
namespace engine {
class AdNetwork;
class Analytics;
class App;
class GameServices;
class HttpClient;
class PrefStore;
class SharePlugin;
class VideoAdNetwork;
} // namespace engine
class Config;
struct GameSettings;

struct RunServices {
    const GameSettings& settings;
    const Config& config;     // the settings' addresses and identifiers
    engine::PrefStore& prefs; // the data folder's preference store
    engine::HttpClient& http;
    engine::GameServices& gameServices;
    engine::SharePlugin& share;
    engine::Analytics& analytics;
    engine::AdNetwork& ads;
    engine::VideoAdNetwork& videoAds;

    // The record lent to `app`. Stops the program, naming `who`, when none was: a component made
    // outside a run must be given its clients by its maker.
    static const RunServices& Of(engine::App& app, const char* who);
    // Lends `services` to `app` (null: takes the loan back). `services` must outlive the App's
    // scene objects.
    static void Lend(engine::App& app, const RunServices* services);
};
