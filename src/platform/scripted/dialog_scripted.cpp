// The scripted backend's dialogs: scripted users instead of windows (dialog_scripted.h).
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "scripted/call_log.h"
#include "shared/dialog_backend.h"
#include "scripted/dialog_scripted.h"

namespace dialogScripted {
namespace {

// `showings` counts each dialogCalled, while `unscriptedInARow` counts only openings that found
// the queue empty and returns to 0 when a queued one is used.
struct Script {
    std::deque<Showing> queued;
    int showings = 0;
    int unscriptedInARow = 0;
};

Script& script() {
    static Script state;
    return state;
}

}  // namespace

void reset() { script() = Script(); }

void queue(const Showing& showing) { script().queued.push_back(showing); }

void queueOk(const std::vector<int>& clicks) {
    Showing showing;
    showing.clicks = clicks;
    queue(showing);
}

void queueCancel(const std::vector<int>& clicks) {
    Showing showing;
    showing.clicks = clicks;
    showing.finish = IDCANCEL;
    queue(showing);
}

void queueFailure(DWORD error) {
    Showing showing;
    showing.fail = true;
    showing.error = error;
    queue(showing);
}

int showings() { return script().showings; }

int pending() { return int(script().queued.size()); }

}  // namespace dialogScripted

namespace dialogBox {

// A template given by name is logged as -1, a value that no 16-bit identifier can have.
void dialogCalled(LPCSTR templateName, LPARAM initParam) {
    ++dialogScripted::script().showings;
    double id = IS_INTRESOURCE(templateName) ? double(LOWORD(templateName)) : -1.0;
    callLog::record({"DialogBoxParamA", {id, double(initParam)}, ""});
}

// Takes the next showing and hands it to the session as a heap object. On success closeDialog must
// delete it; on failure it is deleted here and session.backend is left untouched.
bool openDialog(Session& session, DWORD* error) {
    dialogScripted::Script& state = dialogScripted::script();
    dialogScripted::Showing* showing = new dialogScripted::Showing();
    if (!state.queued.empty()) {
        *showing = state.queued.front();
        state.queued.pop_front();
        state.unscriptedInARow = 0;
    } else if (++state.unscriptedInARow > dialogScripted::kMaxUnscriptedShowings) {
        // The count is raised before the test, so with limits of 16 and 64 the 17th unscripted
        // showing in a row is the first to fail and the 65th aborts. The message is printed for
        // each one past the 16th.
        std::fprintf(stderr, "dialog scripted backend: more than %d unscripted dialogs in a row\n",
                     dialogScripted::kMaxUnscriptedShowings);
        if (state.unscriptedInARow > dialogScripted::kAbortAfterUnscriptedShowings) {
            std::fprintf(stderr, "dialog scripted backend: the caller ignores failed dialogs; aborting\n");
            std::abort();
        }
        showing->fail = true;
        showing->error = ERROR_NOT_SUPPORTED;
    }
    // The showing is already a copy and off the queue, so the hook may call queue() or reset()
    // without disturbing it. It runs before the failure test, so failing showings run it too.
    if (showing->onShow) showing->onShow();
    if (showing->fail) {
        *error = showing->error;
        delete showing;
        return false;
    }
    session.backend = showing;
    return true;
}

void runDialog(Session& session) {
    const dialogScripted::Showing& showing = *static_cast<dialogScripted::Showing*>(session.backend);
    for (int id : showing.clicks) {
        // Any earlier command may have ended the dialog, so this is checked before each click; the
        // rest of the script is then dropped.
        if (session.ended) return;
        click(session.model, findControl(session.model, id));
        sendCommand(session, id);
    }
    if (!session.ended) sendCommand(session, showing.finish);
    // Neither the clicks nor the finishing command ended the dialog, so it is ended here by force.
    if (!session.ended) {
        callLog::record({"DialogLeftOpen", {}, ""});
        session.ended = true;
        session.result = -1;
    }
}

void dialogEnded(Session& session) {
    callLog::record({"EndDialog", {double(session.result)}, ""});
}

// Clearing the pointer makes a repeated call do nothing, since deleting null has no effect.
void closeDialog(Session& session) {
    delete static_cast<dialogScripted::Showing*>(session.backend);
    session.backend = nullptr;
}

}  // namespace dialogBox
