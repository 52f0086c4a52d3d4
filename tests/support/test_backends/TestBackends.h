// One fresh start for a test that runs code over all of the platform's test
// backends and the recording OpenGL at once (the whole driver, for instance).
// Main thread only.
#pragma once

namespace testBackends {

// Empties the call log and puts every scripted backend back to its defaults: the
// window calls (windowScripted::reset), the core calls (coreScripted::reset), the options
// dialog (dialogScripted::reset) and the module player (modplayerScripted::reset). The
// recording OpenGL records again. Hooks and texture names of the recording OpenGL
// are the caller's to reset.
void resetAll();

}  // namespace testBackends
