#include "play/Player.h"


