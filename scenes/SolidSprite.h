#pragma once
// A plain white sprite, tinted by its renderer (the scene fade, flat panels).
#include "engine/render/Sprite.h"

engine::SpritePtr SolidSprite();
