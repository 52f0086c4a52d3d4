/*
 * Keeps a half-written file from showing under its final name when the target is a regular file or
 * new. open() picks the route, the caller writes through file(), and commit() or abandon() closes
 * the stream. temporary_ holds a name just while a temporary file awaits its rename or removal, so
 * the destructor's abandon() leaves a committed file alone.
 */
#include "InterimOutputFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::open(const std::string& path, std::string* error) {
    abandon();
    path_ = path;
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) {
            *error = "is a directory";
            return false;
        }
        inPlace_ = true;
        file_ = std::fopen(path.c_str(), "wb");
        if (!file_) *error = std::strerror(errno);
        return file_ != nullptr;
    }
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // In the target's own folder, because rename() cannot cross file systems: "out/a.mp4" gives
    // "out/.a.mp4.XXXXXX".
    std::string pattern = folder + "." + name + ".XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    // umask() tells the mask only by replacing it, so it is put back at once. mkstemp creates the
    // file as 0600; a mask of 022 makes it 0644 here.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    temporary_ = pattern;
    file_ = fdopen(fd, "w+b");
    if (!file_) {
        *error = std::strerror(errno);
        ::close(fd);
        unlink(temporary_.c_str());
        temporary_.clear();
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string* error) {
    if (!file_) {
        *error = "not open";
        return false;
    }
    bool good = std::fflush(file_) == 0 && !std::ferror(file_);
    // Kept now, since the later calls may overwrite errno; the first failure is the one reported.
    int saved = errno;
    if (std::fclose(file_) != 0 && good) {
        good = false;
        saved = errno;
    }
    file_ = nullptr;
    if (good && !inPlace_ && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        good = false;
        saved = errno;
    }
    if (!good) {
        *error = std::strerror(saved);
        if (!inPlace_) unlink(temporary_.c_str());
    }
    temporary_.clear();
    return good;
}

void OutputFile::abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
    inPlace_ = false;
}

}  // namespace tools
