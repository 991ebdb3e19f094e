#include "play/Ground.h"


