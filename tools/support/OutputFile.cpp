#include "OutputFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "StopSignal.h"

namespace tools {

namespace {

// Links followed before giving up, as the kernel does for a path.
constexpr int kMaxLinks = 40;
// Room left in a file name for the temporary file's prefix and suffix.
constexpr std::size_t kMaxBaseInTemporaryName = 200;

// The tests' switch to the named temporary file (useNamedTemporaryFiles).
std::atomic<bool> namedOnly{false};

std::string reasonOf(int errnoValue) {
    if (errnoValue == EISDIR) return "is a directory";
    return std::strerror(errnoValue != 0 ? errnoValue : EIO);
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path a symbolic link names, relative to the link's own folder when it is
// not absolute. False with errno set when the link cannot be read.
bool readLink(const std::string& link, std::string* next) {
    std::string buffer(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), &buffer[0], buffer.size());
    if (length < 0) return false;
    if (std::size_t(length) >= buffer.size()) {
        errno = ENAMETOOLONG;
        return false;
    }
    buffer.resize(std::size_t(length));
    if (!buffer.empty() && buffer[0] == '/')
        *next = buffer;
    else
        *next = folderOf(link) + "/" + buffer;
    return true;
}

// Sync errors that mean only "this kind of file cannot be synced" (pipes,
// terminals, some devices): data written in place has gone where it goes.
bool syncNotSupported(int errnoValue) {
    return errnoValue == EINVAL || errnoValue == EROFS || errnoValue == ENOTSUP ||
           errnoValue == ENOTTY;
}

#ifdef __GLIBC__
// Waits until a pipe, FIFO or device takes more bytes, or a stop is asked for
// (false). The stop's own descriptor is polled too, so a signal that comes just
// before the wait still ends it.
bool waitWritable(int descriptor) {
    pollfd waits[2] = {{descriptor, POLLOUT, 0}, {stopDescriptor(), POLLIN, 0}};
    const nfds_t count = waits[1].fd >= 0 ? 2 : 1;
    while (stopRequested() == 0) {
        if (::poll(waits, count, -1) >= 0 || errno != EINTR) break;
    }
    // An error or hang-up of the target shows in the write() that follows.
    return stopRequested() == 0;
}

// The stream is a cookie stream over the descriptor, so that a failed write is
// seen with its own errno (a plain FILE keeps only an error flag, and errno is
// long overwritten by the time commit() asks).
struct Cookie {
    OutputFile* owner;
    int descriptor;
    // A pipe, FIFO or device: a write may block for as long as its reader likes.
    bool mayBlock;
};

ssize_t cookieWrite(void* cookie, const char* data, std::size_t size) {
    Cookie* c = static_cast<Cookie*>(cookie);
    std::size_t done = 0;
    while (done < size) {
        if (c->mayBlock ? !waitWritable(c->descriptor) : stopRequested() != 0) {
            c->owner->noteFailure(stopReason(stopRequested()));
            return 0;
        }
        // After POLLOUT a pipe takes PIPE_BUF bytes without blocking.
        const std::size_t chunk = c->mayBlock ? std::min<std::size_t>(size - done, PIPE_BUF)
                                              : size - done;
        const ssize_t n = ::write(c->descriptor, data + done, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            c->owner->noteFailure(n < 0 ? errno : EIO);
            return 0;  // the stream marks itself failed
        }
        done += std::size_t(n);
    }
    return ssize_t(done);
}

int cookieSeek(void* cookie, off64_t* offset, int whence) {
    Cookie* c = static_cast<Cookie*>(cookie);
    const off_t at = ::lseek(c->descriptor, off_t(*offset), whence);
    if (at < 0) return -1;
    *offset = off64_t(at);
    return 0;
}

int cookieClose(void* cookie) {
    delete static_cast<Cookie*>(cookie);  // the descriptor is closed by its owner
    return 0;
}
#endif

}  // namespace

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {}

OutputFile::OutputFile(std::string target, Dash dash) : target_(std::move(target)), dash_(dash) {}

OutputFile::~OutputFile() {
    if (!committed_) discard();
}

void OutputFile::noteFailure(int errnoValue) { noteFailure(reasonOf(errnoValue)); }

void OutputFile::noteFailure(const std::string& reason) {
    if (error_.empty()) error_ = reason;
}

bool OutputFile::fail(const std::string& reason) {
    if (error_.empty()) error_ = reason;
    return false;
}

bool OutputFile::open() {
    if (stream_ || committed_ || descriptor_ >= 0) return fail("is already open");
    error_.clear();
    if (const int signal = stopRequested()) return fail(stopReason(signal));
    if (dash_ == Dash::standardOutput && target_ == "-") {
        std::fflush(stdout);
        standardOutput_ = true;
        inPlace_ = true;
        descriptor_ = STDOUT_FILENO;
        if (!attachStream()) {
            descriptor_ = -1;
            return false;
        }
        return true;
    }
    if (target_.empty()) return fail(reasonOf(ENOENT));

    // What the target is, as the kernel resolves it (which also knows the open
    // files behind /proc/self/fd/N and /dev/stdout).
    struct stat followed;
    const bool exists = ::stat(target_.c_str(), &followed) == 0;
    if (!exists && errno != ENOENT) return fail(reasonOf(errno));
    if (exists && S_ISDIR(followed.st_mode)) return fail(reasonOf(EISDIR));
    if (exists && !S_ISREG(followed.st_mode)) {
        final_ = target_;
        return openInPlace(target_, false);
    }

    // The path of the file itself, links followed, for the temporary file to be
    // made beside it and renamed over it.
    std::string path = target_;
    struct stat st;
    bool found = false;
    for (int links = 0;; ++links) {
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) return fail(reasonOf(errno));
            break;  // a new file (perhaps where a dangling link points)
        }
        if (!S_ISLNK(st.st_mode)) {
            found = true;
            break;
        }
        if (links == kMaxLinks) return fail(reasonOf(ELOOP));
        if (!readLink(path, &path)) return fail(reasonOf(errno));
    }
    final_ = path;
    if (!exists) return openTemporary(path, false, 0, 0, 0);
    if (!found || st.st_dev != followed.st_dev || st.st_ino != followed.st_ino) {
        // A link no path in the folder tree names, such as an open file under
        // /proc/self/fd: there is nothing to rename over, only the file to write.
        final_ = target_;
        return openInPlace(target_, true);
    }
    // Replacing through rename needs only the folder's permission; a file the
    // user may not write is not replaced behind their back either.
    if (::access(path.c_str(), W_OK) != 0) return fail(reasonOf(errno));
    return openTemporary(path, true, unsigned(st.st_mode & 07777), unsigned(st.st_uid),
                         unsigned(st.st_gid));
}

bool OutputFile::openInPlace(const std::string& path, bool truncate) {
    descriptor_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (truncate ? O_TRUNC : 0));
    if (descriptor_ < 0) return fail(reasonOf(errno));
    inPlace_ = true;
    return attachStream();
}

void OutputFile::useNamedTemporaryFiles(bool named) { namedOnly = named; }

std::string OutputFile::readBackPath() const {
    if (unnamed_ && descriptor_ >= 0) return "/proc/self/fd/" + std::to_string(descriptor_);
    return temporary_;
}

// A new file without a name in `folder`: its descriptor; -1 with errno set when
// the folder refuses it; -2 where there is none to be had (no O_TMPFILE on this
// system or this file system, or no /proc/self/fd to name it through in
// commit(): linkat's AT_EMPTY_PATH needs a privilege), and a named file it is.
int OutputFile::openUnnamed(const std::string& folder) {
#if defined(__linux__) && defined(O_TMPFILE)
    if (namedOnly || ::access("/proc/self/fd", X_OK) != 0) return -2;
    // 0666: the umask then gives the mode of any new file.
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    // The file system (or an old kernel) has no O_TMPFILE.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return -2;
    return -1;
#else
    (void)folder;
    return -2;
#endif
}

namespace {

// ".NAME.XXXXXX.tmp" in folder, six random letters.
std::string temporaryName(const std::string& path, std::mt19937& random) {
    std::string base = nameOf(path);
    if (base.size() > kMaxBaseInTemporaryName) base.resize(kMaxBaseInTemporaryName);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = folderOf(path) + "/." + base + ".";
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    return name + ".tmp";
}

}  // namespace

bool OutputFile::openTemporary(const std::string& path, bool replacing, unsigned mode,
                               unsigned owner, unsigned group) {
    const std::string folder = folderOf(path);
    auto refuse = [&](int errnoValue) {
        // The file itself may be writable: say that its folder is not.
        if (replacing && (errnoValue == EACCES || errnoValue == EPERM || errnoValue == EROFS))
            return fail(reasonOf(errnoValue) + " (no new file can be made in " + folder + ")");
        return fail(reasonOf(errnoValue));
    };
    const int unnamed = openUnnamed(folder);
    if (unnamed == -1) return refuse(errno);
    if (unnamed >= 0) {
        descriptor_ = unnamed;
        unnamed_ = true;
    } else {
        std::random_device seed;
        std::mt19937 random(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = temporaryName(path, random);
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                if (errno == EEXIST) continue;
                return refuse(errno);
            }
            descriptor_ = fd;
            temporary_ = name;
            break;
        }
        if (descriptor_ < 0) return fail(reasonOf(EEXIST));
    }
    if (replacing) {
        // The owner can only be kept by a privileged writer; anyone else's new
        // file is theirs, as after any editor's save. The mode is set after the
        // owner, since a change of owner clears set-user-ID bits.
        if (::fchown(descriptor_, uid_t(owner), gid_t(group)) != 0) {
            // not permitted: the file stays the writer's
        }
        if (::fchmod(descriptor_, mode_t(mode)) != 0) {
            const int saved = errno;
            discard();
            return fail(reasonOf(saved));
        }
    }
    if (!attachStream()) {
        discard();
        return false;
    }
    return true;
}

bool OutputFile::attachStream() {
#ifdef __GLIBC__
    struct stat st;
    const bool mayBlock = ::fstat(descriptor_, &st) != 0 || !S_ISREG(st.st_mode);
    Cookie* cookie = new Cookie{this, descriptor_, mayBlock};
    cookie_io_functions_t functions = {};
    functions.write = cookieWrite;
    functions.seek = cookieSeek;
    functions.close = cookieClose;
    stream_ = ::fopencookie(cookie, "wb", functions);
    if (!stream_) {
        delete cookie;
        return fail(reasonOf(errno));
    }
#else
    stream_ = ::fdopen(::dup(descriptor_), "wb");
    if (!stream_) return fail(reasonOf(errno));
#endif
    return true;
}

bool OutputFile::write(const void* data, std::size_t size) {
    if (!stream_) return fail("is not open");
    if (const int signal = stopRequested()) return fail(stopReason(signal));
    if (size == 0) return true;
    if (std::fwrite(data, 1, size, stream_) == size) return true;
    noteFailure(errno);
    return false;
}

bool OutputFile::commit() {
    if (!stream_) return fail(committed_ ? "is already written" : "is not open");
    bool ok = std::ferror(stream_) == 0;
    if (!ok) noteFailure(EIO);
    if (ok && std::fflush(stream_) != 0) ok = fail(reasonOf(errno));
    if (ok && ::fsync(descriptor_) != 0 && !(inPlace_ && syncNotSupported(errno)))
        ok = fail(reasonOf(errno));
    // An unnamed file gets its temporary name only now, its bytes on disk, to be
    // renamed over the target at once.
    if (ok && unnamed_) ok = nameTemporary();
    std::FILE* stream = stream_;
    stream_ = nullptr;
    if (std::fclose(stream) != 0 && ok) ok = fail(reasonOf(errno));
    if (!standardOutput_) {
        const int fd = descriptor_;
        descriptor_ = -1;
        if (::close(fd) != 0 && ok) ok = fail(reasonOf(errno));
    } else {
        descriptor_ = -1;
    }
    // A stop asked for while the file was written: the target stays as it was.
    if (ok && stopRequested() != 0) ok = fail(stopReason(stopRequested()));
    if (!ok) {
        discard();
        return false;
    }
    if (!inPlace_) {
        if (std::rename(temporary_.c_str(), final_.c_str()) != 0) {
            const int saved = errno;
            discard();
            return fail(reasonOf(saved));
        }
        temporary_.clear();
        // The rename itself is durable once the folder is synced; where a file
        // system cannot sync a folder the file is written all the same.
        const int folder = ::open(folderOf(final_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            if (::fsync(folder) != 0) {
                // nothing more to be done: the data itself is synced
            }
            ::close(folder);
        }
    }
    committed_ = true;
    return true;
}

bool OutputFile::nameTemporary() {
    // The kernel's own link to the open file: linkat follows it to the file.
    const std::string source = "/proc/self/fd/" + std::to_string(descriptor_);
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = temporaryName(final_, random);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporary_ = name;
            unnamed_ = false;
            return true;
        }
        if (errno != EEXIST) return fail(reasonOf(errno));
    }
    return fail(reasonOf(EEXIST));
}

void OutputFile::discard() {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    }
    // An unnamed file goes with its descriptor.
    if (descriptor_ >= 0 && !standardOutput_) ::close(descriptor_);
    descriptor_ = -1;
    unnamed_ = false;
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool writeFile(const std::string& target, const void* data, std::size_t size, std::string& error) {
    OutputFile file(target);
    if (!file.open() || !file.write(data, size) || !file.commit()) {
        error = file.error();
        return false;
    }
    error.clear();
    return true;
}

}  // namespace tools
