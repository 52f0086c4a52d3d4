// drawTextLines against the recording GL and a fake Server: the fade schedule, the
// rows each line takes, the x of a row, and the three echo layers of a frame.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CallExpectations.h"
#include "FakeServer.h"
#include "Globals.h"
#include "scripted/recording_gl.h"
#include "TextLines.h"
#include "Timer.h"

namespace {

using drawingTest::callsNamed;
using drawingTest::FakeServer;
using drawingTest::sameCalls;

// The rows as the release shows them.
const char* const kExpectedRows[18] = {
    "Pelm is proud", "to present",       "Tolvane",           "cracked by: TEAM PELM",
    "supplied by:TEAM PELM", "",         "code: yelvin^qelts", "gfx: dravik^tez^qlt",
    "music: ruv^qelts", "",              "We greet",          "Wendrel",
    "and Kalmoor",   "",                 "and remember",      "We are",
    "always ahead",  "of the FEXIL",
};

bool sameSlot(const TextSlot& a, const TextSlot& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.time == b.time && a.alpha == b.alpha &&
           a.direction == b.direction && a.nextRow == b.nextRow &&
           std::memcmp(a.text, b.text, sizeof a.text) == 0;
}

// One take of a row: when (seconds of delta before the frame that took it), which
// line, which row.
struct Take {
    double when;
    int line;
    std::string text;
};

class TextLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        textSlots[0] = initialTextSlots[0];
        textSlots[1] = initialTextSlots[1];
        gfx = &server;
        timer = &clock;
        clock.delta = 0.0f;
        recordingGl::setRecording(true);
        callLog::clear();
    }
    void TearDown() override {
        recordingGl::setRecording(true);
        gfx = nullptr;
        timer = nullptr;
    }

    void frame(float dt) {
        clock.delta = dt;
        drawTextLines();
    }

    // Puts a line just at the end of its fade-out, so that the next frame takes
    // `row`.
    void dueToTake(int line, int row) {
        textSlots[line].alpha = -0.5f;
        textSlots[line].direction = -1;
        textSlots[line].nextRow = row;
    }

    // Runs frames of dt for `seconds` and lists the rows taken.
    std::vector<Take> runTakes(float dt, double seconds) {
        std::vector<Take> takes;
        double elapsed = 0.0;
        while (elapsed < seconds) {
            const int32_t before[2] = {textSlots[0].nextRow, textSlots[1].nextRow};
            frame(dt);
            for (int line = 0; line < 2; ++line)
                if (textSlots[line].nextRow != before[line])
                    takes.push_back(Take{elapsed, line, textSlots[line].text});
            elapsed += dt;
        }
        return takes;
    }

    FakeServer server;
    Timer clock;
};

TEST_F(TextLinesTest, RowsAreTheReleaseTextZeroFilled) {
    ASSERT_EQ(textRowCount, 18);
    for (int row = 0; row < textRowCount; ++row) {
        EXPECT_STREQ(textRows[row], kExpectedRows[row]) << "row " << row;
        const size_t length = std::strlen(textRows[row]);
        for (size_t i = length; i < size_t(kTextRowLength); ++i)
            ASSERT_EQ(textRows[row][i], 0) << "row " << row << " byte " << i;
    }
}


// Each line takes a new row every 9 s, the first from 7.5 s on, the second 3 s
// behind it; the first shows the even rows and wraps 16 -> 0, the second the odd
// rows and wraps 17 -> 1; the table comes round once per 81 s. The fade overshoot of
// a frame may delay a turn by up to a frame, so the tolerance grows by two frames
// per turn.
TEST_F(TextLinesTest, LinesTakeTheirRowsOnSchedule) {
    for (float dt : {1.0f / 64.0f, 1.0f / 60.0f, 0.004f}) {
        SetUp();
        recordingGl::setRecording(false);
        server.recordDrawText = false;
        const std::vector<Take> takes = runTakes(dt, 2 * 81.0 + 12.0);

        int count[2] = {0, 0};
        for (const Take& take : takes) {
            const int k = count[take.line]++;
            const double expected = (take.line == 0 ? 7.5 : 10.5) + 9.0 * k;
            const double tolerance = 2.0 * dt * (k + 1);
            EXPECT_NEAR(take.when, expected, tolerance) << "dt " << dt << " line " << take.line << " take " << k;
            const int row = (2 * k + take.line) % 18;
            EXPECT_EQ(take.text, kExpectedRows[row]) << "dt " << dt << " take " << k;
        }
        // Both lines take 19 rows by 174 s: the table twice, then rows 0 and 1.
        EXPECT_EQ(count[0], 19) << "dt " << dt;
        EXPECT_EQ(count[1], 19) << "dt " << dt;
    }
}

TEST_F(TextLinesTest, FirstVisibleTextComesAboutNineSecondsIn) {
    // The first line's alpha passes 0 again 1.5 s after it took row 0.
    const float dt = 1.0f / 64.0f;
    server.recordDrawText = false;
    recordingGl::setRecording(false);
    double elapsed = 0.0;
    while (!(textSlots[0].text[0] != 0 && textSlots[0].alpha > 0.0f) && elapsed < 20.0) {
        frame(dt);
        elapsed += dt;
    }
    EXPECT_STREQ(textSlots[0].text, "Pelm is proud");
    EXPECT_NEAR(elapsed, 9.0, 3 * dt);
}

TEST_F(TextLinesTest, ZeroDeltaMovesNothing) {
    // Somewhere in the middle of a fade of both lines.
    const float dt = 1.0f / 50.0f;
    for (int i = 0; i < 700; ++i) frame(dt);
    const TextSlot before[2] = {textSlots[0], textSlots[1]};
    ASSERT_GT(textSlots[0].alpha, -0.5f);
    ASSERT_LT(textSlots[0].alpha, 1.0f);

    callLog::clear();
    frame(0.0f);
    const std::vector<RecordedCall> first = callLog::calls();
    callLog::clear();
    frame(0.0f);
    EXPECT_TRUE(sameSlot(textSlots[0], before[0]));
    EXPECT_TRUE(sameSlot(textSlots[1], before[1]));
    // Same colours, translations and texts: no drift.
    EXPECT_TRUE(sameCalls(callLog::calls(), first));
}

TEST_F(TextLinesTest, ZeroDeltaStillTurnsADueFade) {
    // The first line faded in, the second faded out: both turn, with dt = 0.
    textSlots[0].alpha = 1.0f;
    textSlots[0].direction = +1;
    textSlots[0].time = 4.0f;
    dueToTake(1, 3);
    textSlots[1].time = 5.0f;
    frame(0.0f);

    EXPECT_EQ(textSlots[0].direction, -1);
    EXPECT_EQ(textSlots[0].alpha, 1.0f);
    EXPECT_EQ(textSlots[0].time, 4.0f);
    EXPECT_EQ(textSlots[0].text[0], 0);  // a fade-in turn takes no row

    EXPECT_EQ(textSlots[1].direction, +1);
    EXPECT_EQ(textSlots[1].alpha, -0.5f);
    EXPECT_EQ(textSlots[1].time, 0.0f);
    EXPECT_STREQ(textSlots[1].text, "cracked by: TEAM PELM");
    EXPECT_EQ(textSlots[1].nextRow, 5);
}

TEST_F(TextLinesTest, NoTurnBeforeTheLimitIsReached) {
    textSlots[0].alpha = 0.99999994f;  // just below 1
    textSlots[1].alpha = -0.49999997f;  // just above -0.5
    textSlots[1].direction = -1;
    const TextSlot before[2] = {textSlots[0], textSlots[1]};
    frame(0.0f);
    EXPECT_TRUE(sameSlot(textSlots[0], before[0]));
    EXPECT_TRUE(sameSlot(textSlots[1], before[1]));
}

TEST_F(TextLinesTest, TakingARowSetsXAndWrapsTheRowIndex) {
    struct Case {
        int line;
        int row;
        double x;        // as the release gives it, to seven places
        int nextRow;     // after the take
    };
    const Case cases[] = {
        {0, 0, -0.9259259, 2},   // "Pelm is proud", 13 characters
        {1, 1, 0.5185186, 3},    // "to present", 10 characters
        {1, 5, 2.0, 7},          // empty
        {1, 9, 2.0, 11},         // empty
        {1, 13, 2.0, 15},        // empty
        {0, 16, -0.7777778, 0},  // "always ahead": wraps to the first line's row 0
        {1, 17, 0.2222222, 1},   // "of the FEXIL": wraps to the second line's row 1
    };
    for (const Case& c : cases) {
        SetUp();
        dueToTake(c.line, c.row);
        frame(0.0f);
        const TextSlot& slot = textSlots[c.line];
        EXPECT_STREQ(slot.text, kExpectedRows[c.row]) << "row " << c.row;
        // Half a unit in the seventh place: an all-float evaluation is off by more.
        EXPECT_NEAR(slot.x, c.x, 5e-8) << "row " << c.row;
        EXPECT_EQ(slot.nextRow, c.nextRow) << "row " << c.row;
    }
}

TEST_F(TextLinesTest, EmptyRowDrawsNothingVisible) {
    dueToTake(1, 5);
    frame(0.0f);
    ASSERT_EQ(textSlots[1].x, 2.0f);
    const std::vector<RecordedCall> texts = callsNamed("drawText");
    ASSERT_EQ(texts.size(), 6u);
    for (size_t i = 3; i < 6; ++i) EXPECT_EQ(texts[i].text, "");
}

// One frame of both lines: for each, inside one push/pop, the three layers' colour,
// translation and text.
TEST_F(TextLinesTest, EachLineIsDrawnAsThreeEchoLayers) {
    TextSlot& first = textSlots[0];
    first.x = -0.9259259f;
    first.time = 2.0f;
    first.alpha = 0.55f;
    first.direction = -1;
    std::strcpy(first.text, "Pelm is proud");
    TextSlot& second = textSlots[1];  // as it starts: alpha -1, fading in, empty
    const float dt = 0.3f;
    frame(dt);

    // The fade step: the product in double, the sum stored as float.
    const float alpha1 = static_cast<float>(0.55f - double{dt} * double{0.33333334f});
    const float alpha2 = static_cast<float>(-1.0f + double{dt} * double{0.33333334f});
    EXPECT_EQ(first.alpha, alpha1);
    EXPECT_EQ(second.alpha, alpha2);
    EXPECT_EQ(first.time, 2.3f);

    auto layers = [](const TextSlot& slot, float alpha) -> std::vector<RecordedCall> {
        const float x = slot.x, y = slot.y, z = slot.z;
        return {
            {"glPushMatrix", {}, ""},
            {"glColor4f", {1, 1, 1, alpha}, ""},
            {"glTranslatef", {x - 0.25f * slot.time, y, z}, ""},
            {"drawText", {}, slot.text},
            {"glColor4f", {1, 1, 1, static_cast<float>(alpha * 1.25)}, ""},
            {"glTranslatef", {x, y, z}, ""},
            {"drawText", {}, slot.text},
            {"glColor4f", {1, 1, 1, static_cast<float>(alpha * 1.4285714285714286)}, ""},
            {"glTranslatef", {0.2f * x, 0.2f * y, z}, ""},
            {"drawText", {}, slot.text},
            {"glPopMatrix", {}, ""},
        };
    };
    std::vector<RecordedCall> expected = layers(first, alpha1);
    for (const RecordedCall& call : layers(second, alpha2)) expected.push_back(call);
    EXPECT_TRUE(sameCalls(callLog::calls(), expected));

    // The constants themselves, for the values of this frame (x - 0.25 time with
    // time 2.3, y -0.5 and -1.5, z -5; a negative alpha is passed as it is).
    EXPECT_FLOAT_EQ(expected[2].args[0], -0.9259259f - 0.575f);
    EXPECT_EQ(expected[2].args[1], -0.5f);
    EXPECT_EQ(expected[2].args[2], -5.0f);
    EXPECT_EQ(expected[13].args[1], -1.5f);
    EXPECT_LT(expected[15].args[3], 0.0);
}

}  // namespace
