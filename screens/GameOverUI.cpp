#include "screens/GameOverUI.h"

void GameOverUI::ShowGameOverUI(const std::string&, bool) {}
void GameOverUI::OnTouchButton(const std::string&) {}
