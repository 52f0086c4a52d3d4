// The toolkit-free dialog rules shared by the emulating backends: reading and checking a
// template, radio groups, focus stops, arrows and Enter; and the calls themselves
// (DialogBoxParamA, EndDialog, IsDlgButtonChecked) over the scripted backend.
#include <gtest/gtest.h>

#include <vector>

#include "scripted/call_log.h"
#include "shared/dialog_model.h"
#include "scripted/dialog_scripted.h"
#include "shared/resource_table.h"
#include "win32.h"

// The tests work on two levels. The first part calls the model functions directly, on small
// hand-written templates and on the options dialog's. The second runs whole dialogs:
// embeddedResources maps ids to template blobs, DialogBoxParamA looks one up, the scripted backend
// plays the queued clicks into recordingProc, and that notes what it receives, through the global
// seen, in the fixture's record. DialogCalls resets the backend and the call log before each test,
// so their counts start afresh.
extern const ResourceBlob optionsDialogTemplate;

namespace {

// A small dialog whose groups are not all adjacent: a radio button after a check
// box in the same group still belongs to that group.
const DialogItem kSmallItems[] = {
    {WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 10, 10, 10, "button", "a"},
    {WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 10, 10, 10, 11, "Button", "check"},
    {WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 20, 10, 10, 12, "BUTTON", "b"},
    {WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, 40, 40, -1, "BUTTON", "box"},
    {WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, 20, 0, 10, 10, 13, "BUTTON", "c"},
    {WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 10, 10, 14, "BUTTON", "push"},
};
// The 6 has to match kSmallItems, since the template holds only a pointer to the items. Without
// DS_SETFONT a null font face is accepted.
const DialogTemplate kSmall = {DIALOG_TEMPLATE_SIGNATURE, WS_POPUP | WS_CAPTION, 0, 0, 50, 50,
                               "Small", 0, nullptr, 6, kSmallItems};

// This array and the three after it each break one rule, so that a rejection can be traced to that
// rule.
const DialogItem kUnknownClass[] = {
    {WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, 1, "EDIT", ""},
};
// In Win32 a BS_CHECKBOX leaves the toggling to the dialog procedure, whereas the model toggles
// check boxes itself.
const DialogItem kManualCheckBox[] = {
    {WS_CHILD | WS_VISIBLE | BS_CHECKBOX, 0, 0, 10, 10, 1, "BUTTON", "manual"},
};
const DialogItem kNoText[] = {
    {WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 10, 10, 1, "BUTTON", nullptr},
};
const DialogItem kNegativeSize[] = {
    {WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, -1, 10, 1, "BUTTON", "x"},
};

// Exactly as large as a template, so the size gives nothing away and the content has to be
// checked.
const unsigned char kNotATemplate[sizeof(DialogTemplate)] = {1, 2, 3};
const ResourceBlob notATemplate = {kNotATemplate, sizeof kNotATemplate};
// Valid data with a stated size four bytes short: the size alone must lead to the refusal.
const ResourceBlob truncated = {&kSmall, sizeof(DialogTemplate) - 4};
const ResourceBlob small = {&kSmall, sizeof kSmall};

// The count is one over the limit, but kSmallItems holds six items. It must be refused before the
// items are walked, or the reader would run past the array.
const DialogTemplate kTooManyControls = {DIALOG_TEMPLATE_SIGNATURE, 0, 0, 0, 10, 10, "x", 0,
                                         nullptr, dialogBox::kMaxControls + 1, kSmallItems};
const ResourceBlob tooMany = {&kTooManyControls, sizeof kTooManyControls};

// No entry has id 999, which the tests use for a missing resource.
const ResourceEntry entries[] = {
    {101, 5, nullptr, &optionsDialogTemplate},
    {200, 5, nullptr, &small},
    {201, 5, nullptr, &notATemplate},
    {202, 5, nullptr, &truncated},
    {203, 5, nullptr, &tooMany},
};

}  // namespace

// A const object at namespace scope has internal linkage in C++. This declaration, outside the
// unnamed namespace, gives the table external linkage so that other translation units can refer to
// it.
extern const ResourceTable embeddedResources;
const ResourceTable embeddedResources = {entries, sizeof entries / sizeof entries[0]};

namespace {

using dialogBox::Model;

// Only for templates that must be valid: a failure is reported, but the test carries on with the
// model as it stands. The model refers to its template by pointer, so the template has to outlive
// it.
Model modelOf(const DialogTemplate& dialog) {
    Model model;
    DWORD error = 0;
    EXPECT_TRUE(dialogBox::buildModel(&dialog, &model, &error)) << error;
    return model;
}

const DialogTemplate& options() {
    return *static_cast<const DialogTemplate*>(optionsDialogTemplate.data);
}

// Template indices of the options dialog's controls.
enum : int {
    // These are positions in the item array, not control ids. click, nextStop and nextInGroup work
    // with positions, while enterCommand returns an id.
    kOk = 0, kRes640 = 1, kRes800 = 2, kRes1024 = 3, kColor16 = 4, kColor32 = 5,
    kFullscreen = 6, kZ8 = 7, kZ16 = 8, kZ24 = 9, kZ32 = 10, kStencil8 = 11,
    kStencil16 = 12, kStencil24 = 13, kStencil32 = 14, kBoxResolution = 15, kCancel = 19,
    kStencilOff = 20,
};

TEST(DialogTemplate, RejectsWhatTheBackendsCannotBuild) {
    struct Case {
        const char* what;
        DialogTemplate dialog;
        DWORD error;
    };
    // Three error codes are told apart: malformed data, a control class that is not known, and a
    // known class with a style that is not supported.
    const Case cases[] = {
        {"wrong signature", {0, 0, 0, 0, 10, 10, "x", 0, nullptr, 0, nullptr}, ERROR_INVALID_DATA},
        {"no caption", {DIALOG_TEMPLATE_SIGNATURE, 0, 0, 0, 10, 10, nullptr, 0, nullptr, 0, nullptr},
         ERROR_INVALID_DATA},
        {"controls missing", {DIALOG_TEMPLATE_SIGNATURE, 0, 0, 0, 10, 10, "x", 0, nullptr, 2, nullptr},
         ERROR_INVALID_DATA},
        {"font without face", {DIALOG_TEMPLATE_SIGNATURE, DS_SETFONT, 0, 0, 10, 10, "x", 8, nullptr, 0, nullptr},
         ERROR_INVALID_DATA},
        {"too many controls", kTooManyControls, ERROR_INVALID_DATA},
        {"control without text", {DIALOG_TEMPLATE_SIGNATURE, 0, 0, 0, 10, 10, "x", 0, nullptr, 1, kNoText},
         ERROR_INVALID_DATA},
        {"negative size", {DIALOG_TEMPLATE_SIGNATURE, 0, 0, 0, 10, 10, "x", 0, nullptr, 1, kNegativeSize},
         ERROR_INVALID_DATA},
        {"edit control", {DIALOG_TEMPLATE_SIGNATURE, 0, 0, 0, 10, 10, "x", 0, nullptr, 1, kUnknownClass},
         ERROR_CANNOT_FIND_WND_CLASS},
        {"manual check box", {DIALOG_TEMPLATE_SIGNATURE, 0, 0, 0, 10, 10, "x", 0, nullptr, 1, kManualCheckBox},
         ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        Model model;
        // The model is marked with kSmall beforehand, so the last check can tell an untouched
        // output from a cleared or half-filled one. buildModel may write its output only on
        // success.
        model.dialog = &kSmall;
        DWORD error = 0;
        EXPECT_FALSE(dialogBox::buildModel(&c.dialog, &model, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(model.dialog, &kSmall) << c.what << ": the output was touched";
    }
}

TEST(DialogTemplate, FindsOnlyWholeTemplatesAmongTheResources) {
    DWORD error = 0;
    // Compares addresses: the result points at the embedded template itself, not at a copy.
    EXPECT_EQ(dialogBox::findTemplate(nullptr, MAKEINTRESOURCE(200), &error), &kSmall);
    struct Case {
        int id;
        DWORD error;
    };
    for (Case c : {Case{201, DWORD(ERROR_INVALID_DATA)}, Case{202, DWORD(ERROR_INVALID_DATA)},
                   Case{999, DWORD(ERROR_RESOURCE_NAME_NOT_FOUND)}}) {
        // Cleared for each row, so that the code from the row before cannot pass for this one's.
        error = 0;
        EXPECT_EQ(dialogBox::findTemplate(nullptr, MAKEINTRESOURCE(c.id), &error), nullptr) << c.id;
        EXPECT_EQ(error, c.error) << c.id;
    }
}

TEST(DialogTemplate, TheOptionsDialogHasTwentyOneButtonsInFourRadioGroupsAndStartsCleared) {
    Model model = modelOf(options());
    ASSERT_EQ(model.controls.size(), 21u);
    EXPECT_STREQ(options().caption, "Options");
    EXPECT_EQ(options().style & WS_SYSMENU, 0u);  // no close box
    // Which radio buttons exclude each other: the WS_GROUP runs.
    const int groupOf[] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    // A group runs from one WS_GROUP item to the next, whatever kinds of control lie between.
    // Fullscreen, at 6, therefore shares group 2 with the colour buttons, and group 4 runs from
    // the first stencil button through Cancel to the end.
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(model.controls[i].group, groupOf[i]) << options().items[i].text;
        EXPECT_FALSE(model.controls[i].checked);
    }
    EXPECT_TRUE(model.controls[kOk].defaultButton);
    EXPECT_EQ(model.controls[kBoxResolution].kind, dialogBox::ControlKind::GroupBox);
}

TEST(DialogModel, ClicksKeepOneRadioButtonPerGroupAndToggleCheckBoxes) {
    Model model = modelOf(kSmall);
    // Takes the flags of all controls in template order, so each comparison also catches a control
    // that changed when it should not have.
    auto state = [&] {
        std::vector<bool> s;
        for (const auto& c : model.controls) s.push_back(c.checked);
        return s;
    };
    dialogBox::click(model, 0);
    dialogBox::click(model, 4);
    EXPECT_EQ(state(), (std::vector<bool>{true, false, false, false, true, false}));
    dialogBox::click(model, 2);  // same group as 0, past the check box
    dialogBox::click(model, 1);
    dialogBox::click(model, 5);  // push button and group box keep no state
    dialogBox::click(model, 3);
    EXPECT_EQ(state(), (std::vector<bool>{false, true, true, false, true, false}));
    dialogBox::click(model, 2);  // a selected radio button stays selected
    // The second click on the check box clears it again.
    dialogBox::click(model, 1);
    EXPECT_EQ(state(), (std::vector<bool>{false, false, true, false, true, false}));
    // -1 is also what nextStop and nextInGroup return when there is no target, so a caller may
    // pass their result straight on.
    dialogBox::click(model, -1);
    dialogBox::click(model, 6);  // out of range: nothing
    EXPECT_EQ(state(), (std::vector<bool>{false, false, true, false, true, false}));
}

TEST(DialogModel, TabVisitsEachGroupOnceAndEntersAtTheChosenButton) {
    Model model = modelOf(options());
    // From -1 the walk starts at the first stop, or at the last when going back. A radio group
    // with nothing chosen is entered at its first button. Check boxes and push buttons are stops
    // of their own even inside a group: Fullscreen follows Color16 although both are in group 2.
    // The eighth further step wraps round to OK.
    std::vector<int> forward{dialogBox::nextStop(model, -1, true)};
    for (int i = 0; i < 8; ++i) forward.push_back(dialogBox::nextStop(model, forward.back(), true));
    EXPECT_EQ(forward, (std::vector<int>{kOk, kRes640, kColor16, kFullscreen, kZ8, kStencil8,
                                         kCancel, kStencilOff, kOk}));
    EXPECT_EQ(dialogBox::nextStop(model, -1, false), kStencilOff);

    // A chosen button becomes the way into its group: Tab from OK now passes 640 and 800 and lands
    // on 1024.
    dialogBox::click(model, kRes1024);
    dialogBox::click(model, kZ24);
    EXPECT_EQ(dialogBox::nextStop(model, kOk, true), kRes1024);
    EXPECT_EQ(dialogBox::nextStop(model, kFullscreen, true), kZ24);
    // From anywhere in a group, the next stop is the next group's.
    EXPECT_EQ(dialogBox::nextStop(model, kRes800, true), kColor16);
    EXPECT_EQ(dialogBox::nextStop(model, kZ32, false), kFullscreen);
    EXPECT_EQ(dialogBox::nextStop(model, kColor32, false), kRes1024);

    // Without controls there is no stop, and the answer is -1 rather than an index.
    Model empty;
    EXPECT_EQ(dialogBox::nextStop(empty, -1, true), -1);
}

TEST(DialogModel, ArrowsWrapWithinTheGroupInTemplateOrder) {
    Model model = modelOf(options());
    struct Case {
        int from;
        bool forward;
        int to;
    };
    // Only radio buttons take part. From Color32 the arrow wraps to Color16 and passes over
    // Fullscreen in the same group; from a push button or a group box the result is -1.
    const Case cases[] = {
        {kRes640, true, kRes800},   {kRes1024, true, kRes640},  {kRes640, false, kRes1024},
        {kColor32, true, kColor16}, {kStencil32, true, kStencil8}, {kZ8, false, kZ32},
        {kOk, true, -1},            {kBoxResolution, true, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dialogBox::nextInGroup(model, c.from, c.forward), c.to) << c.from;
    }
    Model small = modelOf(kSmall);
    EXPECT_EQ(dialogBox::nextInGroup(small, 0, true), 2);  // skips the check box between
    EXPECT_EQ(dialogBox::nextInGroup(small, 4, true), 4);  // alone in its group
}

TEST(DialogModel, EnterSendsTheFocusedPushButtonElseTheDefault) {
    Model model = modelOf(options());
    EXPECT_EQ(dialogBox::enterCommand(model, kCancel), IDCANCEL);
    EXPECT_EQ(dialogBox::enterCommand(model, kOk), IDOK);
    EXPECT_EQ(dialogBox::enterCommand(model, kRes800), IDOK);
    EXPECT_EQ(dialogBox::enterCommand(model, -1), IDOK);
    Model small = modelOf(kSmall);  // no default button: IDOK all the same
    EXPECT_EQ(dialogBox::enterCommand(small, 0), IDOK);
    // The result is the control's id: the push button at position 5 has id 14.
    EXPECT_EQ(dialogBox::enterCommand(small, 5), 14);
}

// The calls over the scripted backend.

struct Seen {
    std::vector<UINT> messages;
    std::vector<int> commands;
    std::vector<UINT> checkedAtCommand;  // IsDlgButtonChecked(12) at each command
    LPARAM initParam = 0;
    HWND dialog = nullptr;
    // 14 is the small dialog's push button, and IDOK is what Enter sends there. With an empty list
    // the procedure never ends the dialog.
    std::vector<int> endOn = {14, IDOK};  // commands that end the dialog with 55
};
// A dialog procedure is a plain function, so it reaches the running test's record through this
// pointer. It is set only from SetUp to TearDown; recordingProc must not be called outside that
// span.
Seen* seen = nullptr;

INT_PTR CALLBACK recordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    seen->messages.push_back(message);
    if (message == WM_INITDIALOG) {
        seen->initParam = lParam;
        seen->dialog = dialog;
        // In Win32, TRUE for WM_INITDIALOG asks for the default focus; for WM_COMMAND below it
        // means handled.
        return TRUE;
    }
    if (message == WM_COMMAND) {
        // WM_COMMAND carries the notification code in the high word and the control id in the low
        // word.
        EXPECT_EQ(HIWORD(wParam), BN_CLICKED);
        seen->commands.push_back(LOWORD(wParam));
        // Read before EndDialog is called below, because once the dialog is gone the same query
        // gives BST_UNCHECKED.
        seen->checkedAtCommand.push_back(IsDlgButtonChecked(dialog, 12));
        for (int id : seen->endOn) {
            if (LOWORD(wParam) == id) EndDialog(dialog, 55);
        }
        return TRUE;
    }
    return FALSE;
}

class DialogCalls : public ::testing::Test {
protected:
    void SetUp() override {
        dialogScripted::reset();
        callLog::clear();
        seen = &record;
    }
    void TearDown() override { seen = nullptr; }
    INT_PTR show(int id) {
        // The last argument, 4321, should come back as the lParam of WM_INITDIALOG and as the
        // second logged argument.
        return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCE(id), nullptr,
                               recordingProc, 4321);
    }
    Seen record;
};

TEST_F(DialogCalls, RunsTheScriptAndReturnsWhatEndDialogWasGiven) {
    dialogScripted::Showing showing;
    // Clicks are control ids. 12 selects the radio button "b", so the query reads checked at this
    // command and still at the next. 14 is in endOn, so the procedure ends the dialog with 55.
    showing.clicks = {12, 14, 10};  // 10 comes after the end: never sent
    dialogScripted::queue(showing);
    EXPECT_EQ(show(200), 55);
    EXPECT_EQ(record.initParam, 4321);
    EXPECT_EQ(record.messages, (std::vector<UINT>{WM_INITDIALOG, WM_COMMAND, WM_COMMAND}));
    EXPECT_EQ(record.commands, (std::vector<int>{12, 14}));
    EXPECT_EQ(record.checkedAtCommand, (std::vector<UINT>{BST_CHECKED, BST_CHECKED}));
    // IsDlgButtonChecked also ran, twice, but leaves no entry in the log.
    EXPECT_EQ(callLog::names(), (std::vector<std::string>{"DialogBoxParamA", "EndDialog"}));
    EXPECT_EQ(callLog::calls()[0].args, (std::vector<double>{200, 4321}));
    // The handle dies with the dialog.
    EXPECT_EQ(IsDlgButtonChecked(record.dialog, 12), BST_UNCHECKED);
    EXPECT_FALSE(EndDialog(record.dialog, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(DialogCalls, FailsWithMinusOneAndAReasonWithoutCallingTheProcedure) {
    struct Case {
        int id;
        bool scriptedFailure;
        DWORD error;
    };
    const Case cases[] = {
        {999, false, ERROR_RESOURCE_NAME_NOT_FOUND},
        {201, false, ERROR_INVALID_DATA},
        {203, false, ERROR_INVALID_DATA},
        {200, true, ERROR_NO_DISPLAY},
    };
    for (const Case& c : cases) {
        // Only the last row queues a failure. Its template is valid, so the error has to come from
        // the backend.
        if (c.scriptedFailure) dialogScripted::queueFailure(c.error);
        SetLastError(0);
        EXPECT_EQ(show(c.id), -1) << c.id;
        EXPECT_EQ(GetLastError(), c.error) << c.id;
    }
    EXPECT_TRUE(record.messages.empty());
    // Failed calls count as showings too, even the three that found no usable template.
    EXPECT_EQ(dialogScripted::showings(), 4);
    // Template 200 is good, so the null procedure is what gets refused.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(200), nullptr, nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(DialogCalls, AProcedureThatNeverEndsTheDialogIsReportedNotHung) {
    // Click 14 now ends nothing. After the script the backend tries Enter once, which arrives as
    // IDOK, and when the dialog is still open it gives up with -1 and logs DialogLeftOpen.
    record.endOn.clear();
    dialogScripted::queueOk({14});
    EXPECT_EQ(show(200), -1);
    EXPECT_EQ(record.commands, (std::vector<int>{14, IDOK}));
    EXPECT_EQ(callLog::names().back(), "DialogLeftOpen");
}

TEST_F(DialogCalls, UnscriptedShowingsPressEnterUntilTheyLookLikeALoop) {
    // With nothing queued, each showing gets a single Enter, and IDOK ends it with 55. The limit
    // counts across showings, so a caller that keeps reopening a dialog gets an error instead of
    // running for ever. record also lasts across showings, which is why its commands are cleared
    // each time.
    for (int i = 0; i < dialogScripted::kMaxUnscriptedShowings; ++i) {
        record.commands.clear();
        EXPECT_EQ(show(200), 55) << i;
        EXPECT_EQ(record.commands, std::vector<int>{IDOK}) << i;
    }
    record.commands.clear();
    // One showing over the limit fails before any command reaches the procedure.
    EXPECT_EQ(show(200), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
    EXPECT_TRUE(record.commands.empty());
}

}  // namespace
