// The module player: the same declarations on every system (api/modplayer.h).
#pragma once

#include "../../api/modplayer.h"
