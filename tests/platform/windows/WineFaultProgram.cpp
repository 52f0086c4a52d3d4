// A GoogleTest program whose one test passes, with a fault of the kind that Wine
// can hide put in on purpose, chosen by INTRO_WINE_FAULT (wine_run_faults_test.sh
// runs it through wine_run.sh and expects every fault to fail the run):
//
//   none               nothing: the run passes
//   static-destructor  a static object's destructor writes through a null pointer
//   atexit             an atexit handler, registered by the test, does the same
//   heap-overrun       the test runs 4 KiB past a 32-byte heap block, into the
//                      blocks beside it, whose pointers a static destructor
//                      follows at the end
//   stack-overflow     a static destructor recurses without end
//   stack-overflow-in-test
//                      the test itself recurses without end
//   exit-in-test       the test ends the program with exit code 0
//
// All but the last two fault after GoogleTest has written its report: only the
// program's end line (test_end_marker.cpp) and its exit status can tell.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string fault() {
    const char* name = std::getenv("INTRO_WINE_FAULT");
    return name ? name : "none";
}

// Read at run time, so that the compiler cannot see the null pointer.
int* volatile nowhere = nullptr;

void writeNowhere() { *nowhere = 1; }

// Never reached: the recursion ends only in the stack's overflow.
volatile int neverDeep = -1;

int recurseForever(int depth) {
    if (depth == neverDeep) return 0;
    volatile char frame[1024];
    frame[depth % sizeof frame] = static_cast<char>(depth);
    return recurseForever(depth + 1) + frame[0];  // not a tail call
}

// The heap blocks the overrun runs into: each holds a pointer to `target`.
constexpr int kBlocks = 256;
int target = 0;
int** blocks[kBlocks] = {};

struct AtTheEnd {
    ~AtTheEnd() {
        const std::string name = fault();
        if (name == "static-destructor") writeNowhere();
        if (name == "stack-overflow") std::exit(recurseForever(0));
        if (name == "heap-overrun") {
            for (int** block : blocks) {
                if (block) **block += 1;
            }
        }
    }
} atTheEnd;

void overrunTheHeap() {
    for (int i = 0; i < kBlocks; ++i) blocks[i] = static_cast<int**>(std::malloc(32));
    int** lowest = blocks[0];
    for (int** block : blocks) {
        *block = &target;
        if (reinterpret_cast<std::uintptr_t>(block) < reinterpret_cast<std::uintptr_t>(lowest)) lowest = block;
    }
    // 4 KiB of zeros from the lowest block on: the blocks above it (and the
    // heap's own bookkeeping between them) become zeros.
    std::memset(static_cast<void*>(lowest), 0, 4096);
}

}  // namespace

TEST(WineFault, TheTestItselfPasses) {
    const std::string name = fault();
    if (name == "atexit") std::atexit(writeNowhere);
    if (name == "heap-overrun") overrunTheHeap();
    if (name == "stack-overflow-in-test") std::exit(recurseForever(0));
    if (name == "exit-in-test") std::exit(0);
    EXPECT_EQ(0, target);
}

TEST(WineFault, ASecondTestPassesToo) { EXPECT_EQ(0, target); }
