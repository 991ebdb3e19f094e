#include "runner/GameRunner.h"

#include "core/Config.h"
#include "core/GameSettings.h"
#include "core/RunServices.h"
#include "engine/audio/Audio.h"
#include "engine/core/App.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Dialogs.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/sdk/GameServices.h"
#include "engine/storage/Files.h"
#include "engine/storage/JsonInput.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "play/Rounds.h"
#include "runner/Autoplay.h"
#include "runner/InputScript.h"
#include "runner/OwnedServices.h"
#include "runner/Recording.h"
#include "runner/RoundRecordFile.h"
#include "scenes/Scenes.h"
#include "services/ImageCache.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <random>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Headless runs have no event pump: this starts each frame's input instead.
class HeadlessInput : public engine::System {
public:
    void BeforeFrame() override { engine::Input::BeginFrame(); }
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "zibbo: %s\n", message.c_str());
    return 2;
}

// SIGTERM, SIGINT and SIGHUP (the terminal went away) end the game as closing its window does:
// the frame loop sees the flag and quits after one more frame. A second signal while that is
// pending ends the process at once.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    if (g_stopSignal) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_stopSignal = signal;
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

} // namespace

// The parts end in the reverse order of their declarations: the App first (its scene objects
// hold references into everything else), then the systems, the run's services, the trace and
// record files, the replay's window, SDL, and last the replay's temporary data folder.
struct GameRunner::Parts {
    // --replay without --data-dir: the data folder it plays in, removed at the very end (once
    // the picture cache's writes into it are done).
    struct TempFolder {
        std::string path;
        ~TempFolder() {
            if (path.empty()) return;
            ImageCache::WaitForWrites();
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } replayTempDir;
    struct SdlSession {
        bool started = false;
        ~SdlSession() {
            if (started) SDL_Quit();
        }
    } sdl;
    // --replay: the recording, and a window of the dummy driver that reads its events.
    std::unique_ptr<Recording> replay;
    std::unique_ptr<engine::Window> replayWindow;
    std::unique_ptr<ReplayPump> replayPump;
    // --record: the writer, fed every event the window handles.
    RecordingWriter recorder;
    // --trace: opened before the App, so the run is traced from its first event.
    struct TraceFile {
        bool open = false;
        ~TraceFile() {
            if (open) engine::Trace::CloseFile();
        }
    } trace;
    ServiceChoices choices; // handed to the services when they are built
    std::unique_ptr<OwnedServices> services;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<HeadlessInput> headlessInput;
    std::unique_ptr<InputScriptPlayer> script;
    std::unique_ptr<Autoplay> autoplay;
    std::unique_ptr<engine::App> app;
    std::int64_t frames = 0;
};

GameRunner::GameRunner(Options options, ServiceChoices choices)
    : m_options(std::move(options)), m_parts(std::make_unique<Parts>()) {
    m_parts->choices = std::move(choices);
}

GameRunner::~GameRunner() = default;

engine::App& GameRunner::GetApp() { return *m_parts->app; }
InputScriptPlayer& GameRunner::Script() { return *m_parts->script; }

int GameRunner::Setup() {
    auto& p = *m_parts;
    if (!m_options.replayFile.empty()) {
        auto read = ReadRecording(m_options.replayFile);
        if (auto* err = std::get_if<RecordingError>(&read)) return Fail(err->message);
        p.replay = std::make_unique<Recording>(std::get<Recording>(std::move(read)));
        if (p.replay->cutShort)
            engine::Log::Warning("the record file " + m_options.replayFile + " ends in a cut-off line (a killed run): replaying the frames before it");
        // The recording decides what the run is given (Options refuses these next to --replay).
        const RecordingHeader& h = p.replay->header;
        m_options.seed = h.seed;
        m_options.screenW = h.screenW, m_options.screenH = h.screenH, m_options.screenGiven = true;
        m_options.lang = h.lang;
        m_options.autoplay = h.autoplay;
        m_options.autoplayAccuracy = h.autoplayAccuracy;
        m_options.autoplayRandom = h.autoplayRandom;
    }
    const Options& o = m_options;
    if (o.headless) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    GameSettings settings;
    if (!o.settingsFile.empty()) {
        std::string error;
        auto loaded = GameSettings::Load(o.settingsFile, error);
        if (!loaded) return Fail(error);
        settings = *loaded;
    } else {
        settings = GameSettings::LoadDefaultLocation();
    }

    std::vector<InputStep> steps;
    std::optional<nlohmann::json> scriptJson; // kept for the record file's header
    if (!o.inputFile.empty()) {
        auto text = engine::Files::ReadAll(o.inputFile);
        if (!text) return Fail("cannot read the input script " + o.inputFile);
        auto parsed = ParseInputScript(*text);
        if (auto* err = std::get_if<InputScriptError>(&parsed)) return Fail(err->message);
        steps = std::get<std::vector<InputStep>>(std::move(parsed));
        std::string unused;
        if (!o.recordFile.empty()) scriptJson = engine::JsonInput::Parse(*text, {kMaxInputScriptBytes, 32}, unused);
    }
    if (p.replay && p.replay->header.script) {
        auto parsed = ParseInputScript(p.replay->header.script->dump());
        if (auto* err = std::get_if<InputScriptError>(&parsed)) return Fail(o.replayFile + ": " + err->message);
        steps = std::get<std::vector<InputStep>>(std::move(parsed));
    }
    if (p.replay && SettingsDigest(settings) != p.replay->header.settingsDigest)
        return Fail("the settings differ from the recorded run's: replay with the same --settings file (or the same settings.json)");
    if (!o.traceFile.empty()) {
        if (std::string error; !engine::Trace::OpenFile(o.traceFile, error)) return Fail(error);
        p.trace.open = true;
    }
    if (std::string error; !o.roundRecordFile.empty() && !OpenRoundRecordFile(o.roundRecordFile, error))
        return Fail(error);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return Fail(std::string("cannot start SDL: ") + SDL_GetError());
    p.sdl.started = true;
    // After SDL_Init, which installs handlers of its own for these.
    CatchStopSignals();
    // The run's state (folders, screen, clock) lives in the App: it comes first.
    p.app = std::make_unique<engine::App>(
        engine::AppIdentity{Config::APP_NAME, Config::APP_MAKER, Config::APP_VERSION, Config::APP_TITLE});
    if (!o.roundRecordFile.empty()) AppendRoundRecords(Rounds::Current(), o.roundRecordFile);

    std::string dataDir = o.dataDir.empty() ? engine::Paths::DefaultPersistentDataPath() : o.dataDir;
    if (p.replay) {
        // A replay never plays in saved data of its own: it starts from the recorded files, in
        // a new folder (or an empty --data-dir).
        if (o.dataDir.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "zibbo-replay-XXXXXX").string();
            if (!::mkdtemp(pattern.data())) return Fail("cannot make a temporary data folder for the replay");
            dataDir = p.replayTempDir.path = pattern;
        } else {
            std::error_code ec;
            if (std::filesystem::exists(dataDir, ec) && !std::filesystem::is_empty(dataDir, ec))
                return Fail("--replay needs an empty or new --data-dir (it would change the saved data in " + dataDir + ")");
        }
    }
    if (!engine::Paths::SetPersistentDataPath(dataDir)) return Fail("cannot use the data folder " + dataDir);
    engine::Paths::SetAssetRoot(o.assetDir.empty() ? engine::Paths::DefaultAssetRoot() : o.assetDir);
    if (!engine::Files::IsDirectory(engine::Paths::AssetRoot() + "/data"))
        engine::Log::Warning("no game data under " + engine::Paths::AssetRoot() + "; pictures and texts will be missing");
    engine::SpriteLibrary::SetAssetRoot(engine::Paths::AssetRoot());
    RecordingHeader header;
    if (p.replay) {
        for (const auto& [name, bytes] : p.replay->header.data)
            if (!engine::Files::WriteAtomic(std::filesystem::path(engine::Paths::PersistentDataPath()) / name, bytes))
                return Fail("cannot write the recorded " + name + " into the data folder " + engine::Paths::PersistentDataPath());
    } else if (!o.recordFile.empty()) {
        // What the game is about to read from its data folder.
        header.data = SnapshotDataFolder(engine::Paths::PersistentDataPath(), settings.analyticsFile);
        std::error_code ec;
        header.dataDir = std::filesystem::absolute(engine::Paths::PersistentDataPath(), ec).string();
    }

    const std::uint32_t seed = o.seed ? *o.seed : (o.headless ? 1u : static_cast<std::uint32_t>(std::time(nullptr)));
    engine::Random::Seed(seed);
    if (!o.lang.empty()) engine::Language::SetOverride(o.lang);
    // Shared Han characters take the shapes of the game's language (a Chinese player sees Chinese
    // forms, not Japanese ones) in every text that names no language of its own.
    engine::Text::SetDefaultLanguageHint(engine::FontLibrary::HintFor(engine::Language::System()));
    engine::Screen::SetDeviceSize(o.screenW, o.screenH);
    if (!o.recordFile.empty()) {
        header.seed = seed;
        header.screenW = o.screenW, header.screenH = o.screenH;
        header.lang = CurrentLanguageCode();
        header.autoplay = o.autoplay;
        header.autoplayAccuracy = o.autoplayAccuracy;
        header.autoplayRandom = o.autoplayRandom;
        header.script = scriptJson;
        header.settingsDigest = SettingsDigest(settings);
        std::string error;
        if (!p.recorder.Open(o.recordFile, header, error)) return Fail(error);
    }

    // The run's services, in one place; the game is lent them for as long as the App lives.
    ServiceSetup serviceSetup;
    serviceSetup.dataDir = engine::Paths::PersistentDataPath();
    serviceSetup.assetRoot = engine::Paths::AssetRoot();
    serviceSetup.headless = o.headless;
    // Seeded from the game's seed without drawing from the shared generator, so a seeded run
    // shows the same ads and the game's own draws are the same with or without them.
    std::mt19937 peek = engine::Random::Engine();
    serviceSetup.adSeed = peek() ^ 0x5eed0adu;
    p.services = std::make_unique<OwnedServices>(std::move(settings), serviceSetup, std::move(p.choices));
    const RunServices& run = p.services->View();
    RunServices::Lend(*p.app, &run);

    engine::App& app = *p.app;
    auto kind = !o.headless ? engine::RendererKind::Window
                            : (o.render ? engine::RendererKind::Software : engine::RendererKind::None);
    p.renderer = engine::Renderer::Create(kind, o.screenW, o.screenH);
    if (!p.renderer) return Fail("cannot open the game's window");
    if (kind == engine::RendererKind::Window && p.renderer->GetWindow()) {
        engine::Window& window = *p.renderer->GetWindow();
        if (p.recorder.IsOpen())
            window.SetEventObserver([&recorder = p.recorder](const SDL_Event& event) { recorder.Event(event); });
        app.AddSystem(window);
    } else if (p.replay) {
        p.replayWindow = engine::Window::Open("Zibbo Stack replay", o.screenW, o.screenH);
        if (!p.replayWindow) return Fail("cannot open the dummy video driver's window the replay reads its events with");
        p.replayPump = std::make_unique<ReplayPump>(*p.replayWindow, *p.replay);
        app.AddSystem(*p.replayPump);
    } else {
        p.headlessInput = std::make_unique<HeadlessInput>();
        app.AddSystem(*p.headlessInput);
    }
    p.script = std::make_unique<InputScriptPlayer>(std::move(steps));
    app.AddSystem(*p.script);
    if (o.autoplay) {
        p.autoplay = std::make_unique<Autoplay>(o.autoplayAccuracy, o.autoplayRandom ? Autoplay::Mode::RANDOM : Autoplay::Mode::AIM);
        app.AddSystem(*p.autoplay);
    }
    app.AddSystem(engine::UI::Instance());
    p.physics = std::make_unique<engine::PhysicsWorld>();
    app.AddSystem(*p.physics);
    app.AddSystem(engine::Dialogs::AnswerSystem());
    app.AddSystem(run.gameServices.Callbacks());
    app.AddSystem(run.http);
    app.AddSystem(*p.renderer);

    RegisterScenes(app);
    app.LoadScene("Boot");
    return 0;
}

bool GameRunner::Finished() const {
    const auto& p = *m_parts;
    if (!p.app || p.app->QuitRequested()) return true;
    if (m_options.frames && p.frames >= *m_options.frames) return true;
    if (p.replay && p.frames >= static_cast<std::int64_t>(p.replay->frames.size())) return true;
    if (m_options.seconds && engine::Time::UnscaledTime() + 1e-9 >= *m_options.seconds) return true;
    return false;
}

namespace {
// Set as the program's statics initialise, before main: start-up is measured from here.
const auto kProcessStart = std::chrono::steady_clock::now();
} // namespace

void GameRunner::Frame(float dt) {
    m_parts->recorder.Frame(dt);
    m_parts->app->Frame(dt);
    if (!m_options.headless) engine::Audio::Poll();
    if (++m_parts->frames == 1) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kProcessStart).count();
        engine::Trace::Emit("first_frame", {{"ms", ms}});
    }
}

void GameRunner::Step() {
    const auto& p = *m_parts;
    if (p.replay && p.frames < static_cast<std::int64_t>(p.replay->frames.size()))
        Frame(p.replay->frames[static_cast<std::size_t>(p.frames)].dt);
    else
        Frame(m_options.dt);
}

int GameRunner::Run() {
    const auto stopOnSignal = [this] {
        if (!g_stopSignal || m_parts->app->QuitRequested()) return;
        engine::Log::Info(g_stopSignal == SIGINT ? "interrupted (SIGINT): quitting" : "asked to end (SIGTERM): quitting");
        m_parts->recorder.Stop();
        m_parts->app->Quit();
    };
    if (m_options.headless) {
        // --realtime: each frame takes its frame time of the wall clock too (a run that falls
        // behind catches up, but never by more than a quarter of a second).
        using Clock = std::chrono::steady_clock;
        auto due = Clock::now();
        while (!Finished()) {
            stopOnSignal();
            Step();
            if (!m_options.realtime) continue;
            due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_options.dt));
            const auto now = Clock::now();
            if (due < now - std::chrono::milliseconds(250)) due = now;
            std::this_thread::sleep_until(due);
        }
        // The recorded run was asked to end after its last frame.
        if (m_parts->replay && m_parts->replay->stopAtEnd) m_parts->app->Quit();
        return 0;
    }
    engine::RunFrameLoop([this, stopOnSignal](float dt) {
        stopOnSignal();
        if (Finished()) return false;
        Frame(dt > 0.1f ? 0.1f : dt);
        return true;
    });
    return 0;
}
