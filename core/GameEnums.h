/*
 * Gives the game's states, directions, piece kinds, saved-data keys, texts and audio clips fixed
 * numbers, and maps each number back to its member name. Every enum has a name array beside it,
 * and ToString uses the enum's value as the index. This works only while the values run from 0
 * without gaps and the array keeps the same order, so a new member needs its name at the matching
 * position.
 */
#pragma once
// The game's shared enumerations. Values are stored and compared, so they never change.
#include <array>
#include <string_view>

// GameManager::SetGameState acts on these: INIT prepares the manager and passes on to LOGO, while
// LOGO and PLAY each ask for a scene.
enum class GameState { NONE = 0, INIT = 1, LOGO = 2, PLAY = 3 };
enum class PlayState { NONE = 0, HOME = 1, READY = 2, PLAY = 3, PAUSE = 4, GAMEOVER = 5, RESULT = 6 };
// The numbers match PlayState only up to PLAY: GAMEOVER is 4 here, which is PAUSE there, so the
// two must not be cast into each other.
enum class PlayerState { NONE = 0, HOME = 1, READY = 2, PLAY = 3, GAMEOVER = 4 };
enum class PlayerDirection { NONE = 0, LEFT = 1, RIGHT = 2 };
enum class ZibboType { BASIC = 0, HEAVY = 1 };
enum class GameDataKey { SETTING_SOUND = 0, BEST_SCORE = 1 };
enum class LanguageTextType { COMM_MOREGAMES = 0, COMM_ERR = 1, COMM_ERR_ADS = 2, SHARE_RESULT = 3, EXIT_GAME = 4 };
enum class Sound {
    RESULT_BEST_SCORE = 0,
    DISPERSE = 1,
    FAIL = 2,
    FOX_TAIL = 3,
    RESULT_GAMEOVER = 4,
    NEW_ZIBBO = 5,
    ZIBBO_FALL = 6,
    ZIBBO_LANDING = 7,
    BTN_COMMON = 8,
    HEAVY_ZIBBO_FALL = 9,
    HEAVY_ZIBBO_LANDING = 10,
    RESULT_BEST_SCORE_LOOP = 11,
};
// BgmPlayer indexes its track list with this value, so the list has to be in this order.
enum class BGM { MAIN = 0, OPENING = 1, GAMEOVER = 2 };

// Member names in declaration order, for the trace, the saved-data keys and the clip file names.
inline constexpr std::array<std::string_view, 4> kGameStateNames{"NONE", "INIT", "LOGO", "PLAY"};
// The written size catches a surplus name at compile time, but a forgotten one just leaves an
// empty text at the end.
inline constexpr std::array<std::string_view, 7> kPlayStateNames{"NONE",  "HOME",     "READY", "PLAY",
                                                                 "PAUSE", "GAMEOVER", "RESULT"};
inline constexpr std::array<std::string_view, 5> kPlayerStateNames{"NONE", "HOME", "READY", "PLAY", "GAMEOVER"};
inline constexpr std::array<std::string_view, 3> kPlayerDirectionNames{"NONE", "LEFT", "RIGHT"};
inline constexpr std::array<std::string_view, 2> kZibboTypeNames{"BASIC", "HEAVY"};
// GameData saves under these texts, and entry names are hashes of them, so renaming one would cut
// players off from the value already saved.
inline constexpr std::array<std::string_view, 2> kGameDataKeyNames{"SETTING_SOUND", "BEST_SCORE"};
inline constexpr std::array<std::string_view, 5> kLanguageTextTypeNames{"COMM_MOREGAMES", "COMM_ERR", "COMM_ERR_ADS",
                                                                        "SHARE_RESULT", "EXIT_GAME"};
inline constexpr std::array<std::string_view, 12> kSoundNames{
    "RESULT_BEST_SCORE", "DISPERSE",      "FAIL",       "FOX_TAIL",         "RESULT_GAMEOVER",     "NEW_ZIBBO",
    "ZIBBO_FALL",        "ZIBBO_LANDING", "BTN_COMMON", "HEAVY_ZIBBO_FALL", "HEAVY_ZIBBO_LANDING", "RESULT_BEST_SCORE_LOOP"};
inline constexpr std::array<std::string_view, 3> kBgmNames{"MAIN", "OPENING", "GAMEOVER"};

// The index is not checked, so the argument has to be a declared member: LOGO (2) reads the third
// name, "LOGO".
inline constexpr std::string_view ToString(GameState v) { return kGameStateNames[static_cast<int>(v)]; }
inline constexpr std::string_view ToString(PlayState v) { return kPlayStateNames[static_cast<int>(v)]; }
inline constexpr std::string_view ToString(PlayerState v) { return kPlayerStateNames[static_cast<int>(v)]; }
inline constexpr std::string_view ToString(PlayerDirection v) { return kPlayerDirectionNames[static_cast<int>(v)]; }
inline constexpr std::string_view ToString(ZibboType v) { return kZibboTypeNames[static_cast<int>(v)]; }
inline constexpr std::string_view ToString(GameDataKey v) { return kGameDataKeyNames[static_cast<int>(v)]; }
inline constexpr std::string_view ToString(LanguageTextType v) { return kLanguageTextTypeNames[static_cast<int>(v)]; }
inline constexpr std::string_view ToString(Sound v) { return kSoundNames[static_cast<int>(v)]; }
inline constexpr std::string_view ToString(BGM v) { return kBgmNames[static_cast<int>(v)]; }
