// One fresh start for a test that runs code over all of the platform's test
// backends and the recording OpenGL at once (the whole driver, for instance).
// Main thread only.
#pragma once

namespace testBackends {

// Empties the call log and puts every test backend back to its defaults: the
// window calls (windowTest::reset), the core calls (coreTest::reset), the options
// dialog (dialogTest::reset) and the module player (modplayerTest::reset). The
// recording OpenGL records again. Hooks and texture names of the recording OpenGL
// are the caller's to reset.
void resetAll();

}  // namespace testBackends
