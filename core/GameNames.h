#pragma once
// The names the game compares, written once. Tags mark the objects a piece can meet; a button's
// name is its object's name, what its panel's OnTouchButton receives and the trace's "button"
// name (the captions on the buttons are texts of their own).
namespace Tag {
inline constexpr const char* ZIBBO_ITEM = "ZIBBO_ITEM";         // every piece
inline constexpr const char* GROUND = "GROUND";                 // the cloth under the tower
inline constexpr const char* ZIBBO_FALL_BOX = "ZIBBO_FALL_BOX"; // below the cloth: the fail sound
inline constexpr const char* GAMEOVER_BOX = "GAMEOVER_BOX";     // lower still: the round ends
} // namespace Tag

namespace ButtonName {
inline constexpr const char* START = "START";
inline constexpr const char* OURGAMES = "OURGAMES";
inline constexpr const char* SOUND = "SOUND";
inline constexpr const char* PAUSE = "PAUSE";
inline constexpr const char* CONTINUE = "CONTINUE";
inline constexpr const char* RESTART = "RESTART";
inline constexpr const char* SHARE = "SHARE";
inline constexpr const char* RANK = "RANK";
inline constexpr const char* CLOSE = "CLOSE";
inline constexpr const char* LANDING = "LANDING";
} // namespace ButtonName
