// Running the capture tool from a test: a temporary folder of the test's own, the
// program started with an argument list (no shell), its exit status and messages.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// Whether this build runs under ThreadSanitizer, whose runtime needs more than
// some of the tests' limits allow (GCC says so with a macro, clang as a feature).
#if defined(__SANITIZE_THREAD__)
#define CAPTURE_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define CAPTURE_TEST_TSAN 1
#endif
#endif
#ifndef CAPTURE_TEST_TSAN
#define CAPTURE_TEST_TSAN 0
#endif

namespace captureTest {

// A fresh folder under /tmp, removed with everything in it at destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // The names in the folder, sorted, without "." and "..".
    std::vector<std::string> names() const;

private:
    std::string path_;
};

struct RunResult {
    int status = -1;      // exit status; 128 + n when ended by signal n
    std::string errors;   // standard error
};

struct RunSettings {
    long fileSizeLimit = -1;  // RLIMIT_FSIZE in bytes (writes beyond fail), -1 for none
    long addressSpaceLimit = -1;  // RLIMIT_AS in bytes (ulimit -v), -1 for none
    std::vector<std::string> environment;  // NAME=value, added to the test's own
};

// Starts `program` with `args` in the background; its standard output goes to
// /dev/null, its standard error to `errorsPath`. Returns the process id.
pid_t start(const std::string& program, const std::vector<std::string>& args,
            const std::string& errorsPath, const RunSettings& settings = {});
// Waits for `pid` and returns its status (128 + n when ended by signal n).
int wait(pid_t pid);
// Runs `program` with `args` to its end.
RunResult run(const std::string& program, const std::vector<std::string>& args,
              const TempFolder& folder, const RunSettings& settings = {});
// Runs a shell command line; its standard output, or "" when it fails.
std::string shellOutput(const std::string& command);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);  // also true for a dangling symbolic link

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};
bool readPng(const std::string& path, Picture* picture);
// PSNR over the R, G and B samples of two pictures of one size, in dB (99 if equal).
double psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b);

}  // namespace captureTest
