// How many frames the web backend has presented (SwapBuffers calls), for the
// counter's fixed-step mode: with a fixed step the counter reads frames x step, so
// that frame n shows scene time n x step whatever the browser's speed.
#pragma once

#include <cstdint>

namespace webFrameClock {
int64_t framesPresented();
}
