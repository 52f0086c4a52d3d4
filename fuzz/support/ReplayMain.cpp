// A plain main for a fuzz target, for builds without libFuzzer: runs the target's
// LLVMFuzzerTestOneInput once over each file named on the command line, and over
// every file under each folder named there (sorted by path, so that runs repeat).
// CTest uses it to replay the committed seeds and regressions in every build; a
// finding shows as the sanitizer's report or the target's trap, with the name of
// the input printed just before it.
//
//   <target>_replay PATH...
//
// Exit codes: 0 every input ran, 1 a path could not be read, 2 usage error
// (no path, or no input found under the paths given). A target that stops on an
// input ends the process its own way (a signal or the sanitizer's exit code).
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

std::string program = "replay";

void fail(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), path.c_str(), reason.c_str());
}

// The files a command-line path stands for: itself, or every regular file under it.
bool collect(const fs::path& path, std::vector<fs::path>* files) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) {
        fail(path.string(), error.message());
        return false;
    }
    if (!fs::is_directory(status)) {
        files->push_back(path);
        return true;
    }
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) found.push_back(it->path());
    }
    if (error) {
        fail(path.string(), error.message());
        return false;
    }
    std::sort(found.begin(), found.end());
    files->insert(files->end(), found.begin(), found.end());
    return true;
}

bool readAll(const fs::path& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail(path.string(), std::strerror(errno));
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        fail(path.string(), "read error");
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 0) program = fs::path(argv[0]).filename().string();
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(stderr,
                     "usage: %s PATH...\n"
                     "Runs the fuzz target once over each file, and over every file under each folder.\n"
                     "Exit codes: 0 every input ran, 1 a path could not be read, 2 usage error.\n",
                     program.c_str());
        return argc < 2 ? 2 : 0;
    }
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (!collect(argv[i], &files)) return 1;
    }
    if (files.empty()) {
        std::fprintf(stderr, "%s: no input under the paths given\n", program.c_str());
        return 2;
    }
    for (const fs::path& file : files) {
        std::vector<uint8_t> bytes;
        if (!readAll(file, &bytes)) return 1;
        std::printf("running %s (%zu bytes)\n", file.string().c_str(), bytes.size());
        std::fflush(stdout);
        // A block of exactly the input's size, as libFuzzer gives, so that a read
        // past its end shows under AddressSanitizer.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() ? bytes.size() : 1]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        LLVMFuzzerTestOneInput(exact.get(), bytes.size());
    }
    std::printf("%s: %zu inputs ran\n", program.c_str(), files.size());
    return 0;
}
