#include "play/ZibboItem.h"


