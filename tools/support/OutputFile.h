// The one way the tools write a file: nothing a tool did not create is ever
// removed or left half written.
//
// A regular target is written as a new temporary file beside it (same folder, so
// that the final rename cannot cross file systems), flushed, synced, closed and
// then renamed over the target. Until commit() succeeds, an existing target keeps
// its old bytes; on any failure only the temporary file is removed.
//
// On Linux the temporary file has no name while it is written (O_TMPFILE): a
// process killed outright (SIGKILL, the OOM killer) or a power cut leaves
// nothing behind, as the kernel frees an unnamed file with its last descriptor.
// commit() gives it a temporary name (linkat through /proc/self/fd) only once
// its bytes are synced, and renames that over the target at once. Where the
// folder's file system has no O_TMPFILE (or /proc is not mounted), and on other
// systems, the temporary file is named from the start, as ".NAME.XXXXXX.tmp";
// a killed writer then leaves that file. The new file
// gets the permission bits of the file it replaces (a new file: 0666 less the
// umask, as any new file).
//
// A symbolic link is followed to the file it names, and that file is replaced:
// the link itself stays a link. A target that exists and is not a regular file (a
// character device, a FIFO, a socket) is opened and written in place, and never
// unlinked; so is standard output for the name "-" when the tool asks for it
// (Dash::standardOutput).
//
// Once a stop was asked for (StopSignal.h), open() refuses, writes fail and
// commit() discards, each with the reason "stopped by signal N"; a write blocked
// on a FIFO or device ends when the signal comes.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace tools {

class OutputFile {
public:
    // Whether the name "-" means standard output (for tools that support it) or a
    // file called "-".
    enum class Dash { fileName, standardOutput };

    explicit OutputFile(std::string target);
    OutputFile(std::string target, Dash dash);
    // Not committed: closes and removes the temporary file, and only it.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file (or opens an in-place target). False: error()
    // says why, and nothing was created.
    bool open();
    // The open stream, for fwrite and libpng; nullptr before open() and after
    // commit(). Write errors through it are caught by commit() with their reason.
    std::FILE* stream() const { return stream_; }
    // Writes size bytes to the stream; false (and error() set) when they could not
    // all be written.
    bool write(const void* data, std::size_t size);
    const std::string& target() const { return target_; }
    // Flushes, syncs and closes the stream (each step checked) and renames the
    // temporary file over the target. False: error() says why, the temporary
    // file is gone and the target is as it was.
    bool commit();
    // Why the last step failed: the system's reason ("No space left on device",
    // "Permission denied", "is a directory"); empty while all is well.
    const std::string& error() const { return error_; }

    // Whether the target is written in place (a device, FIFO or standard output)
    // rather than through a temporary file.
    bool inPlace() const { return inPlace_; }
    // The temporary file's path while one exists (tests); empty otherwise, and
    // while an unnamed one is written.
    const std::string& temporaryPath() const { return temporary_; }
    // A path that reads the file being written, for a reader that needs one
    // (the MP4 muxer's second pass): the temporary file's, /proc/self/fd/N for
    // an unnamed one; empty for a target written in place.
    std::string readBackPath() const;
    // Whether the file being written has no name yet (O_TMPFILE).
    bool unnamed() const { return unnamed_; }

    // Tests: make every later OutputFile use a named temporary file, as where
    // the file system has no O_TMPFILE (false: back to the unnamed file).
    static void useNamedTemporaryFiles(bool named);

    // Internal: the stream's write and close callbacks report through these (the
    // first failure's reason is kept).
    void noteFailure(int errnoValue);
    void noteFailure(const std::string& reason);

private:
    bool openInPlace(const std::string& path, bool truncate);
    bool openTemporary(const std::string& path, bool replacing, unsigned mode, unsigned owner,
                       unsigned group);
    int openUnnamed(const std::string& folder);
    bool nameTemporary();
    bool attachStream();
    void discard();
    bool fail(const std::string& reason);

    std::string target_;
    Dash dash_ = Dash::fileName;
    std::string final_;      // the file the target resolves to (links followed)
    std::string temporary_;  // the temporary file beside final_, while it exists
    std::FILE* stream_ = nullptr;
    int descriptor_ = -1;
    bool inPlace_ = false;
    bool standardOutput_ = false;
    bool committed_ = false;
    bool unnamed_ = false;  // an O_TMPFILE file, named only in commit()
    std::string error_;
};

// Writes size bytes to target through an OutputFile. False: error says why.
bool writeFile(const std::string& target, const void* data, std::size_t size, std::string& error);

}  // namespace tools
