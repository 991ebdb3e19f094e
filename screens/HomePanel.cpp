#include "screens/HomePanel.h"

void HomePanel::OnTouchButton(const std::string&) {}
