/*
 * Gives the variables declared extern in Globals.h their one shared definition.
 */
#include "Globals.h"

Server* gfx = nullptr;
Timer* timer = nullptr;
int backgroundLeftTexture = 0;
int backgroundRightTexture = 0;
int environmentTexture = 0;
int frameCount = 0;
