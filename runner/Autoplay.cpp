#include "runner/Autoplay.h"

void Autoplay::BeforeFrame() {}
