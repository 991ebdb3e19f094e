#include "screens/PauseUI.h"

void PauseUI::OnTouchButton(const std::string&) {}
