// A file that lives in memory, for fuzz targets whose code under test takes a
// path: the input bytes are written to an anonymous memory file and the code
// opens it as /proc/self/fd/N. Nothing touches the disk, and the file goes away
// with the process. Linux only (memfd_create).
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

class MemoryFile {
public:
    MemoryFile() : fd_(memfd_create("fuzz-input", 0)) {
        if (fd_ < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() { close(fd_); }

    // Replaces the file's contents with exactly these bytes.
    void assign(const uint8_t* data, size_t size) {
        if (ftruncate(fd_, 0) != 0 || pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size)) {
            std::perror("memory file");
            std::abort();
        }
    }

    const std::string& path() const { return path_; }

private:
    int fd_;
    std::string path_;
};
