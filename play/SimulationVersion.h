#pragma once
// The simulation version of this build: a name for everything that can change how a round plays
// out in floating point (the compiler and its version, the target, the build type's flags,
// Box2D, and the game's own simulation sources and data), made by the build. Two builds that
// could play a record differently never share one, so a record is only ever replayed by a build
// of its own version. Of the form "zibbo-<platform>-<16 hex digits>".
const char* SimulationVersion();

#include <string>

// "" when the simulation's data files in `assetDir` (the fox's and the cloth's animations, the
// sprite manifest with the pieces' colliders) are the ones this build was made with; otherwise
// what differs: a round played with other data plays out differently.
std::string SimulationDataDiffers(const std::string& assetDir);
