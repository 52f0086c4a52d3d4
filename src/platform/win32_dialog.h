#pragma once

#include "win32_base.h"
