#include "play/PlayCamera.h"

void PlayCamera::SetMove(float) {}
void PlayCamera::SetGameOver(float) {}
