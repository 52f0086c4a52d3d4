/*
 * Passes each reset to the backend that owns the state. A test calls it before its own setup,
 * which it would otherwise wipe.
 */
#include "TestBackends.h"

#include "testing/call_log.h"
#include "testing/recording_gl.h"
#include "testing/dialog_testing.h"
#include "testing/modplayer_testing.h"
#include "testing/core_testing.h"
#include "testing/window_testing.h"

namespace testBackends {

void resetAll() {
    callLog::clear();
    windowTest::reset();
    coreTest::reset();
    dialogTest::reset();
    modplayerTest::reset();
    recordingGl::setRecording(true);
}

}  // namespace testBackends
