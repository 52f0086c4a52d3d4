// The recording OpenGL stand-in: see recording_gl.h for what is recorded.
#include "scripted/recording_gl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <initializer_list>
#include <utility>

#include "scripted/call_log.h"

namespace recordingGl {
namespace {
// Gates the log and the hook only: with recording off, the functions below still give out texture
// names and return their usual values.
bool recordingOn = true;
GLuint nextTextureName = 1;
std::function<void(const RecordedCall&)> afterCall;
// True while the hook runs, so that OpenGL calls made by the hook do not start it again.
bool inHook = false;
}  // namespace

const char* const rendererName = "recording stand-in";

void setRecording(bool enabled) { recordingOn = enabled; }
bool recording() { return recordingOn; }
// Sets the name that the next glGenTextures gives out first, so a test can expect fixed numbers.
void resetTextureNames(uint32_t first) { nextTextureName = first; }
void setAfterCall(std::function<void(const RecordedCall&)> hook) { afterCall = std::move(hook); }
double addressArg(const void* pointer) {
    // User-space addresses have at most 48 significant bits, so a double holds
    // them exactly.
    return static_cast<double>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace recordingGl

namespace {

// Logs the call first, so the hook finds it already in the call log. The hook gets this function's
// own copy, which stays valid even if it clears the log. Calls the hook makes itself are logged
// but do not trigger it again.
void append(RecordedCall call) {
    callLog::record(call);
    if (recordingGl::afterCall && !recordingGl::inHook) {
        recordingGl::inHook = true;
        recordingGl::afterCall(call);
        recordingGl::inHook = false;
    }
}

// Floats widen to double by themselves in a braced list, but integers need the explicit double()
// seen in the callers, because the language rejects that conversion there as narrowing.
void record(const char* name, std::initializer_list<double> args) {
    if (!recordingGl::recordingOn) return;
    append(RecordedCall{name, std::vector<double>(args), std::string()});
}

// Logs the count first and then each name: names 1 and 2 give the arguments {2, 1, 2}. With a null
// array only the count is logged.
void recordNames(const char* name, GLsizei n, const GLuint* names) {
    if (!recordingGl::recordingOn) return;
    RecordedCall call{name, {static_cast<double>(n)}, std::string()};
    for (GLsizei i = 0; i < n && names; ++i) call.args.push_back(names[i]);
    append(std::move(call));
}

}  // namespace

using recordingGl::recordingOn;

extern "C" {

// Primitives and vertex attributes.
void GLAPIENTRY glBegin(GLenum mode) { record("glBegin", {double(mode)}); }
void GLAPIENTRY glEnd(void) { record("glEnd", {}); }
void GLAPIENTRY glVertex2f(GLfloat x, GLfloat y) { record("glVertex2f", {x, y}); }
void GLAPIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) { record("glVertex3f", {x, y, z}); }
// The pointer must give three readable floats even with recording off, since the arguments are
// built before record() tests the switch. The call is logged under its own name, so a search for
// "glVertex3f" does not find it.
void GLAPIENTRY glVertex3fv(const GLfloat* v) { record("glVertex3fv", {v[0], v[1], v[2]}); }
void GLAPIENTRY glTexCoord2f(GLfloat s, GLfloat t) { record("glTexCoord2f", {s, t}); }
void GLAPIENTRY glTexCoord2d(GLdouble s, GLdouble t) { record("glTexCoord2d", {s, t}); }
void GLAPIENTRY glNormal3f(GLfloat x, GLfloat y, GLfloat z) { record("glNormal3f", {x, y, z}); }
void GLAPIENTRY glNormal3fv(const GLfloat* v) { record("glNormal3fv", {v[0], v[1], v[2]}); }
void GLAPIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b) { record("glColor3f", {r, g, b}); }
void GLAPIENTRY glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    record("glColor4f", {r, g, b, a});
}

// Textures.
void GLAPIENTRY glGenTextures(GLsizei n, GLuint* textures) {
    // Names are filled in before the call is logged, so the entry and the hook see the new values.
    // This also happens with recording off, which keeps the numbering independent of the switch.
    for (GLsizei i = 0; i < n; ++i) textures[i] = recordingGl::nextTextureName++;
    recordNames("glGenTextures", n, textures);
}
// Deleted names are not given out again; the counter only goes up until resetTextureNames sets it.
void GLAPIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
    recordNames("glDeleteTextures", n, textures);
}
void GLAPIENTRY glBindTexture(GLenum target, GLuint texture) {
    record("glBindTexture", {double(target), double(texture)});
}
// The pixels are neither read nor copied. The last of the nine arguments is their address, which a
// test can compare with addressArg() of the buffer it expects.
void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const GLvoid* pixels) {
    record("glTexImage2D",
           {double(target), double(level), double(internalFormat), double(width), double(height),
            double(border), double(format), double(type), recordingGl::addressArg(pixels)});
}
void GLAPIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param) {
    record("glTexParameteri", {double(target), double(pname), double(param)});
}
void GLAPIENTRY glTexGeni(GLenum coord, GLenum pname, GLint param) {
    record("glTexGeni", {double(coord), double(pname), double(param)});
}
void GLAPIENTRY glPixelStorei(GLenum pname, GLint param) {
    record("glPixelStorei", {double(pname), double(param)});
}

// Capabilities and per-fragment state.
void GLAPIENTRY glEnable(GLenum cap) { record("glEnable", {double(cap)}); }
// No capability state is kept, so whether something is enabled at a given moment has to be worked
// out from the order of entries in the log.
void GLAPIENTRY glDisable(GLenum cap) { record("glDisable", {double(cap)}); }
void GLAPIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor) {
    record("glBlendFunc", {double(sfactor), double(dfactor)});
}
void GLAPIENTRY glDepthFunc(GLenum func) { record("glDepthFunc", {double(func)}); }
void GLAPIENTRY glShadeModel(GLenum mode) { record("glShadeModel", {double(mode)}); }
void GLAPIENTRY glHint(GLenum target, GLenum mode) {
    record("glHint", {double(target), double(mode)});
}

// Buffers.
void GLAPIENTRY glClear(GLbitfield mask) { record("glClear", {double(mask)}); }
// The components arrive as floats, so 0.1f is logged as about 0.1000000015; compare with
// double(0.1f), not with 0.1.
void GLAPIENTRY glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    record("glClearColor", {r, g, b, a});
}
// This argument is a double already and is logged unchanged, so here 0.1 does compare equal to
// 0.1.
void GLAPIENTRY glClearDepth(GLclampd depth) { record("glClearDepth", {depth}); }
void GLAPIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    record("glViewport", {double(x), double(y), double(width), double(height)});
}
void GLAPIENTRY glFlush(void) { record("glFlush", {}); }
void GLAPIENTRY glFinish(void) { record("glFinish", {}); }

// Matrices.
void GLAPIENTRY glMatrixMode(GLenum mode) { record("glMatrixMode", {double(mode)}); }
void GLAPIENTRY glLoadIdentity(void) { record("glLoadIdentity", {}); }
// No matrix stack exists behind these calls; an unbalanced push or pop shows only in the log.
void GLAPIENTRY glPushMatrix(void) { record("glPushMatrix", {}); }
void GLAPIENTRY glPopMatrix(void) { record("glPopMatrix", {}); }
void GLAPIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    record("glTranslatef", {x, y, z});
}
void GLAPIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    record("glRotatef", {angle, x, y, z});
}
// Logged as one entry, with no matrix built and no further OpenGL calls logged for it.
void GLAPIENTRY gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    record("gluPerspective", {fovy, aspect, zNear, zFar});
}

// Queries.
const GLubyte* GLAPIENTRY glGetString(GLenum name) {
    // Names not listed below, GL_EXTENSIONS among them, get an empty string and not null, so
    // callers can search the result directly.
    const char* result = "";
    switch (name) {
        case GL_VENDOR: result = "intro tests"; break;
        case GL_RENDERER: result = recordingGl::rendererName; break;
        case GL_VERSION: result = "1.1"; break;
        default: break;
    }
    // Uses append() because record() cannot carry the answer as text; append() does not look at
    // the switch, so it is tested here.
    if (recordingOn) append(RecordedCall{"glGetString", {double(name)}, result});
    return reinterpret_cast<const GLubyte*>(result);
}
// Writes 16 floats whatever is asked for, so the caller's array must hold that many. Indices 0, 5,
// 10 and 15 are the multiples of 5 and form the diagonal. Earlier matrix calls do not change the
// result.
void GLAPIENTRY glGetFloatv(GLenum name, GLfloat* values) {
    record("glGetFloatv", {double(name)});
    // The matrices are the identity; nothing else is asked for.
    for (int i = 0; i < 16; ++i) values[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

// Never reports an error, so a loop that reads errors until none is left stops after one call,
// which is logged.
GLenum GLAPIENTRY glGetError(void) {
    record("glGetError", {});
    return GL_NO_ERROR;
}

}  // extern "C"
