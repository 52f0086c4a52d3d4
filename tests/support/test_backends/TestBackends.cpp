#include "TestBackends.h"

#include "CallLog.h"
#include "RecordingGL.h"
#include "dialog/dialog_testing.h"
#include "modplayer/modplayer_test_control.h"
#include "testing/core_testing.h"
#include "testing/window_testing.h"

namespace testBackends {

void resetAll() {
    callLog::clear();
    windowTest::reset();
    coreTest::reset();
    dialogTest::reset();
    modplayer_test::reset();
    recordingGl::setRecording(true);
}

}  // namespace testBackends
