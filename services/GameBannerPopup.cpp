#include "services/GameBannerPopup.h"


