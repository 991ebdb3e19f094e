#pragma once
// Shared constants of the game, and the few values of a run that name accounts or hosts: those
// come from the settings (GameSettings), one Config per run made by the runner (FromSettings) and
// handed to the game by const reference; a default Config holds the compiled-in defaults.
#include <string>

struct GameSettings;

class Config {
public:
    static constexpr int SCREEN_WIDTH = 640;
    static constexpr int SCREEN_HEIGHT = 1136;
    static constexpr float SCREEN_RECT_X = 6.3999996f;
    static constexpr float SCREEN_RECT_Y = 11.36f;
    static constexpr float SCREEN_HARF_RECT_X = 3.1999998f;
    static constexpr float SCREEN_HARF_RECT_Y = 5.68f;

    static constexpr const char* SCREEN_SHOT_NAME = "screenShot.png";

    static constexpr float PLAYER_MOVE_SPEED = 2.0f;
    static constexpr float ZIBBO_REGEN_TIME = 0.5f;

    // A piece's physics, all of it here. As made and while it falls, a light drag keeps the fall
    // brisk; landing sets the damped drags (a heavy piece gets twice the mass and drags, and
    // ZibboItem::HEAVY_GRAVITY). Pieces grip each other and the cloth so that a piece landing
    // off-centre tips rather than skates; how tall a stack stands is set by the solver passes
    // (scenes/PlayWorld.cpp), not by the friction.
    static constexpr float ZIBBO_BASIC_GRAVITY = 5.0f; // times the world's gravity
    static constexpr float ZIBBO_BASIC_MASS = 0.5f;
    static constexpr float ZIBBO_BASIC_DRAG = 15.0f;         // landed
    static constexpr float ZIBBO_BASIC_ANGULAR_DRAG = 10.0f; // landed
    static constexpr float ZIBBO_FALL_DRAG = 0.5f;
    static constexpr float ZIBBO_FALL_ANGULAR_DRAG = 0.5f;
    static constexpr float ZIBBO_FRICTION = 0.7f;

    // The content folder: https://HOST[:PORT]/cdn/html5-common/ of the setting "content_server",
    // or without one the bundled sample content's file:// folder under `assetRoot`.
    static Config FromSettings(const GameSettings& settings, const std::string& assetRoot);

    // From the settings. SERVER_ADDRESS ends in "/".
    std::string SERVER_ADDRESS;
    std::string OURGAME_ADDRESS;     // SERVER_ADDRESS + "ourgames.json"
    std::string GAME_BANNER_ADDRESS; // SERVER_ADDRESS + "GameBanner.json"
    std::string LEADERBOARD_STRING = "CgkI7rXk3ZoQEAIQAQ";
    // This game's own application identifier (package name): its own entry in the content
    // server's documents is never listed or shown.
    std::string APPLICATION_ID = "com.pemblequist.zibbostack";
    // The analytics log (setting "analytics_file"): a name the picture cache never takes.
    std::string ANALYTICS_FILE = "analytics.jsonl";
};
