#include "screens/PlayPanel.h"

#include "engine/core/GameObject.h"

void PlayPanel::OnTouchButton(const std::string&) {}
