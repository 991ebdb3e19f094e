#pragma once
// Hands the settings to the parts of the game that use them: Config's content addresses, the web
// client's and the analytics SDK's settings, the cipher key, the ad, share and gallery accounts.
// Call after the data and asset folders are set.
#include "core/GameSettings.h"

void ApplySettings(const GameSettings& settings);
