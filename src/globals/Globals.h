// Process-wide variables of a run: the driver (app/) and the capture tool write
// them, the scene reads them while it draws. All start as zero or none.
#pragma once

class Server;
class Timer;

extern Server* gfx;                 // the GLServer
extern Timer* timer;                // the frame timer
extern int backgroundLeftTexture;   // picture 186
extern int backgroundRightTexture;  // picture 187
extern int environmentTexture;      // picture 190, the metaballs' sphere map
extern int frameCount;              // frames drawn; the metaballs' angle in degrees
