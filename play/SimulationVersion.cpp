#include "play/SimulationVersion.h"

// Generated into the build tree (cmake/SimulationVersion.cmake).
#include "zibbo_simulation_version.h"

const char* SimulationVersion() { return ZIBBO_SIMULATION_VERSION; }
