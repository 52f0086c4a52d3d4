/*
 * Brings the scripted backends back to their starting state one after another, with the call log
 * emptied first and OpenGL recording switched on last.
 */
#include "TestBackends.h"

#include "scripted/call_log.h"
#include "scripted/recording_gl.h"
#include "scripted/dialog_scripted.h"
#include "scripted/modplayer_scripted.h"
#include "scripted/core_scripted.h"
#include "scripted/window_scripted.h"

namespace testBackends {

void resetAll() {
    callLog::clear();
    windowScripted::reset();
    coreScripted::reset();
    dialogScripted::reset();
    modplayerScripted::reset();
    recordingGl::setRecording(true);
}

}  // namespace testBackends
