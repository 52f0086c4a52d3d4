// Control of the scripted backend's dialogs: what the "user" does in each showing.
//
// Every DialogBoxParamA takes the next queued Showing. The template is read and
// checked as in the emulating backends (an unknown template fails the same way), then
// `onShow` runs (a test may change other scripted results there, e.g. so that only
// the first window creation fails), then:
//   - a Showing with `fail` set returns -1 with `error` as the last error, without
//     calling the procedure;
//   - otherwise the procedure gets WM_INITDIALOG, then one WM_COMMAND per entry of
//     `clicks` (each a control identifier: a click on an automatic radio button or
//     check box changes its state first, as a real click does), then WM_COMMAND
//     `finish` (IDOK for Enter, IDCANCEL for Escape) unless the dialog has ended.
// Actions after EndDialog are not sent. A procedure that leaves the dialog running
// after all of it would hang a real user's program: the showing then ends with -1
// and the call log records "DialogLeftOpen".
//
// With the queue empty a showing is the user pressing Enter at once. To stop a
// faulty retry loop from hanging a test, more than kMaxUnscriptedShowings
// unscripted showings in a row fail like `fail` with ERROR_NOT_SUPPORTED, and
// more than kAbortAfterUnscriptedShowings end the process with a message.
//
// The call log (src/platform/scripted/call_log.h) records "DialogBoxParamA" (args: template
// identifier, initialisation parameter) and "EndDialog" (args: result).
// Main thread only, like the dialogs.
#pragma once

#include <functional>
#include <vector>

#include "win32_dialog.h"

namespace dialogScripted {

struct Showing {
    bool fail = false;
    DWORD error = ERROR_NOT_SUPPORTED;
    std::vector<int> clicks;
    int finish = IDOK;
    std::function<void()> onShow;
};

constexpr int kMaxUnscriptedShowings = 16;
constexpr int kAbortAfterUnscriptedShowings = 64;

// Empties the queue and the counters.
void reset();
void queue(const Showing& showing);

// Shortcuts: a showing that clicks these controls and presses Enter / Escape.
void queueOk(const std::vector<int>& clicks = {});
void queueCancel(const std::vector<int>& clicks = {});
void queueFailure(DWORD error = ERROR_NOT_SUPPORTED);

// DialogBoxParamA calls since reset(), shown or not.
int showings();
// Queued showings not yet used.
int pending();

}  // namespace dialogScripted
