// Control of the recording OpenGL stand-in.
//
// The library `intro::recording_gl` defines the OpenGL 1.1 and GLU entry points that the
// intro calls, with the prototypes of <GL/gl.h> and <GL/glu.h>. A test links it
// instead of libGL/libGLU; every call then appends one RecordedCall to callLog
// (src/platform/scripted/call_log.h), in call order, with these arguments:
//
//   - numbers exactly as passed, in prototype order (floats widened to double,
//     enums and bit masks as their integer values);
//   - glGenTextures / glDeleteTextures: n, then the n names;
//   - glTexImage2D: the eight numeric arguments, then the pixel pointer's address
//     (compare it with the address of the buffer the test handed in);
//   - glGetString: the enum, with the returned string in `text`.
//
// There is no GL state behind the calls: glGenTextures hands out 1, 2, 3, ... in
// order, glGetString returns fixed strings, glGetFloatv the identity matrix (for
// GL_MODELVIEW_MATRIX and GL_PROJECTION_MATRIX, the only ones asked for) and
// glGetError GL_NO_ERROR. Tests that need pixels use the offscreen context
// (src/offscreen: EGL, Mesa's software renderer) instead. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

struct RecordedCall;

namespace recordingGl {

// true (the default): calls are appended to callLog. false: the stand-in is a
// no-op sink that records nothing (for benchmarks); texture names are still
// handed out.
void setRecording(bool enabled);
bool recording();

// The next glGenTextures hands out `first` (1 unless told otherwise), then first+1...
void resetTextureNames(uint32_t first = 1);

// Called with each call just after it was recorded (not while recording is off),
// so that a test can act in the middle of code it does not control, e.g. queue a
// key press when a given frame starts. An empty function removes the hook. The
// hook may make GL calls itself; those are recorded but do not call it again.
void setAfterCall(std::function<void(const RecordedCall&)> hook);

// The address as it is stored in a RecordedCall argument.
double addressArg(const void* pointer);

// What glGetString(GL_RENDERER) returns.
extern const char* const rendererName;

}  // namespace recordingGl
