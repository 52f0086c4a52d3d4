#include "CaptureTool.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace captureTest {

TempFolder::TempFolder() {
    char pattern[] = "/tmp/capture_test_XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // Only this folder's own entries: rm does not follow the symbolic links in it.
    const std::string command = "rm -rf '" + path_ + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", path_.c_str());
}

std::vector<std::string> TempFolder::names() const {
    std::vector<std::string> result;
    if (DIR* dir = opendir(path_.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") result.push_back(name);
        }
        closedir(dir);
    }
    std::sort(result.begin(), result.end());
    return result;
}

pid_t start(const std::string& program, const std::vector<std::string>& args,
            const std::string& errorsPath, const RunSettings& settings) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // The environment is built before fork: the child only calls what is safe there.
    // In the sanitizer builds the tool runs without leak detection at its exit, as
    // the intro does: LeakSanitizer's tracer, stopping the tool's threads beside
    // llvmpipe's, crashes now and then ("Tracer caught signal 11", status 134),
    // which would fail a test for no fault of the tool. Its parts are leak-checked
    // in their own tests.
    std::string asanOptions;
    std::vector<char*> envp;
    for (char** entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "ASAN_OPTIONS=", 13) == 0) {
            asanOptions = std::string(*entry) + ":detect_leaks=0";
            envp.push_back(const_cast<char*>(asanOptions.c_str()));
        } else {
            envp.push_back(*entry);
        }
    }
    for (const std::string& entry : settings.environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int out = ::open("/dev/null", O_WRONLY);
    const int err = ::open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (settings.fileSizeLimit >= 0) {
        // A write past the limit fails with EFBIG instead of ending the process,
        // as on a file system that is full.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(settings.fileSizeLimit),
                           static_cast<rlim_t>(settings.fileSizeLimit)};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (settings.addressSpaceLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(settings.addressSpaceLimit),
                           static_cast<rlim_t>(settings.addressSpaceLimit)};
        setrlimit(RLIMIT_AS, &limit);
    }
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
}

int wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

RunResult run(const std::string& program, const std::vector<std::string>& args,
              const TempFolder& folder, const RunSettings& settings) {
    // The log lives beside the folder's contents only for the run.
    const std::string log = folder.path() + ".stderr";
    RunResult result;
    result.status = wait(start(program, args, log, settings));
    result.errors = readFile(log);
    unlink(log.c_str());
    return result;
}

std::string shellOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    return pclose(pipe) == 0 ? output : std::string();
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

bool readPng(const std::string& path, Picture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    return png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr) != 0;
}

double psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a.size() != b.size() || a.empty()) return 0.0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
    }
    if (sum == 0) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(a.size())));
}

}  // namespace captureTest
