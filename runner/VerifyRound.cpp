#include "runner/VerifyRound.h"

#include "core/Config.h"
#include "core/GameManager.h"
#include "core/GameSettings.h"
#include "core/RunServices.h"
#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/net/HttpClientOffline.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/sdk/AdNetworkHouse.h"
#include "engine/sdk/AdNetworkOffline.h"
#include "engine/sdk/AnalyticsOffline.h"
#include "engine/sdk/GameServicesOffline.h"
#include "engine/sdk/GameServicesQueue.h"
#include "engine/sdk/SharePluginOffline.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonInput.h"
#include "engine/storage/PrefStore.h"
#include "engine/ui/DialogsModal.h"
#include "engine/ui/UI.h"
#include "play/PlayScene.h"
#include "play/Rounds.h"
#include "play/SimulationVersion.h"
#include "runner/Options.h"
#include "scenes/Scenes.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// Boot, logo and home screen run at the frame loop's longest frame: how long they take is no part
// of the round (it starts from READY), so they may as well be quick.
constexpr float kBootFrameTime = 0.1f;
constexpr int kMaxBootFrames = 1200;

// The frame's input (there is none: the record's taps are the play scene's business) and the
// start of the round: READY on the first frame of the record, where a button press would put it.
class VerifyDriver : public engine::System {
public:
    void StartOnNextFrame(PlayScene& scene) { m_start = &scene; }
    void BeforeFrame() override {
        engine::Input::BeginFrame();
        // The banner of our other games is content from outside: never fetched here.
        if (auto* manager = engine::GameObject::FindObjectOfType<GameManager>()) manager->SetIsGameBannerPopup(true);
        if (!m_start) return;
        m_start->SetPlayState(PlayState::READY);
        m_start = nullptr;
    }

private:
    PlayScene* m_start = nullptr;
};

PlayScene* HomeScene() {
    auto* scene = engine::GameObject::FindObjectOfType<PlayScene>();
    return scene && scene->GetPlayState() == PlayState::HOME ? scene : nullptr;
}

// Every service of the game that could write, show or reach out, inert for the run: the default
// settings, preferences in memory only, a web client that sends nothing, a signed-out game
// service, ads that never load, and analytics and sharing that send nothing. They outlive the App.
struct InertServices {
    InertServices() = default;
    InertServices(const InertServices&) = delete;
    InertServices& operator=(const InertServices&) = delete;

    GameSettings settings;
    Config config;
    engine::PrefStore prefs;
    engine::HttpClientOffline http;
    engine::GameServicesOffline gameServices;
    engine::SharePluginOffline share;
    engine::AnalyticsOffline analytics;
    engine::AdNetworkOffline ads;
    engine::VideoAdNetworkHouse videoAds{http, {}};
    RunServices view{settings, config, prefs, http, gameServices, share, analytics, ads, videoAds};
};

// One verification's App and systems, torn down as the game's runner does: the App first (its
// components let go of bodies, ads and sounds), then the systems and services it used.
struct VerifyRun {
    InertServices services;
    std::string language = engine::Language::Override();
    std::unique_ptr<engine::App> app = std::make_unique<engine::App>();
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::PhysicsWorld> physics;
    VerifyDriver driver;

    explicit VerifyRun(const std::string& assetDir) {
        RunServices::Lend(*app, &services.view);
        engine::Paths::SetAssetRoot(assetDir);
        engine::SpriteLibrary::SetAssetRoot(assetDir);
        engine::Random::Seed(1); // decoration only: the round draws from its own generator
        engine::Language::SetOverride("en");
        engine::Screen::SetDeviceSize(640, 1136);
        renderer = engine::Renderer::Create(engine::RendererKind::None, 640, 1136);
        physics = std::make_unique<engine::PhysicsWorld>();
        engine::Dialogs::Init(std::make_unique<engine::DialogsModal>());
        engine::Audio::Init(true);
        app->AddSystem(driver);
        app->AddSystem(engine::UI::Instance());
        app->AddSystem(*physics);
        app->AddSystem(engine::Dialogs::AnswerSystem());
        app->AddSystem(services.gameServices.Callbacks());
        app->AddSystem(services.http);
        app->AddSystem(*renderer);
    }
    ~VerifyRun() {
        app.reset();
        services.http.CancelAll();
        renderer.reset();
        physics.reset();
        engine::Dialogs::Shutdown();
        engine::Audio::Shutdown();
        engine::Language::SetOverride(language);
    }
    VerifyRun(const VerifyRun&) = delete;
    VerifyRun& operator=(const VerifyRun&) = delete;
};

} // namespace

std::variant<VerifiedRound, VerifyError> VerifyRound(const RoundRecord& record, const std::string& assetDir) {
    if (!engine::Files::IsDirectory(assetDir + "/data"))
        return VerifyError{"no game data under " + assetDir + " (give the assets folder with --assets)", 1};
    if (std::string differs = SimulationDataDiffers(assetDir); !differs.empty())
        return VerifyError{"the assets do not belong to this build: " + differs, 1};
    VerifyRun run(assetDir);
    std::optional<RoundRecord> finished;
    Rounds& rounds = Rounds::Current();
    rounds.SetSource([&record] {
        RoundStart start;
        start.seed = record.seed;
        start.board = record.board;
        start.releases = record.taps;
        return start;
    });
    rounds.AddListener([&finished](const RoundRecord& done) {
        if (!finished) finished = done;
    });

    RegisterScenes(*run.app);
    run.app->LoadScene("Boot");
    PlayScene* home = nullptr;
    for (int i = 0; i < kMaxBootFrames && !home; ++i) {
        run.app->Frame(kBootFrameTime);
        home = HomeScene();
    }
    if (!home) return VerifyError{"the game did not reach its home screen with the assets of " + assetDir, 1};
    run.driver.StartOnNextFrame(*home);
    for (std::size_t i = 0; i < record.dt.size() && !finished; ++i) run.app->Frame(record.dt[i]);
    if (!finished)
        return VerifyError{"the round is still in play after the record's " + std::to_string(record.dt.size()) +
                           " frames: a round record ends in the frame its score is settled"};
    return VerifiedRound{finished->score, static_cast<std::int64_t>(finished->dt.size())};
}

int RunVerifyRound(const Options& options) {
    engine::Log::SetErrorsOnly(true);
    auto fail = [](const std::string& message, int code) {
        std::fprintf(stderr, "zibbo: %s\n", message.c_str());
        return code;
    };
    auto read = ReadRoundRecordFile(options.verifyRoundFile);
    if (auto* error = std::get_if<RoundRecordError>(&read)) return fail(error->message, 2);
    const RoundRecord& record = std::get<RoundRecord>(read);
    if (record.version != SimulationVersion())
        return fail(options.verifyRoundFile + ": the round was played by a build of simulation version " +
                        engine::JsonInput::Printable(record.version, 128) + "; this one is " + SimulationVersion() +
                        " and replays only its own",
                    2);
    if (!options.traceFile.empty() && !engine::Trace::OpenFile(options.traceFile))
        return fail("cannot write the trace file " + options.traceFile, 2);
    const std::string assets = options.assetDir.empty() ? engine::Paths::DefaultAssetRoot() : options.assetDir;
    auto result = VerifyRound(record, assets);
    engine::Trace::CloseFile();
    if (auto* error = std::get_if<VerifyError>(&result)) return fail(options.verifyRoundFile + ": " + error->message, error->exitCode);
    const nlohmann::json version = SimulationVersion();
    std::printf("{\"version\": %s, \"score\": %d}\n", version.dump().c_str(), std::get<VerifiedRound>(result).score);
    return 0;
}
