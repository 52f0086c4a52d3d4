// The tools' safe writer: what it leaves on disk when a write succeeds, fails or
// is abandoned, for regular files, links, devices and FIFOs. Every case runs
// twice: with the unnamed temporary file (O_TMPFILE) and with the named one that
// stands in where a file system has none.
#include "OutputFile.h"
#include "StopSignal.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

namespace {

class OutputFile : public ::testing::TestWithParam<bool> {
protected:
    bool named() const { return GetParam(); }
    void SetUp() override {
        tools::OutputFile::useNamedTemporaryFiles(named());
        const char* tmp = std::getenv("TMPDIR");
        std::string base = std::string(tmp ? tmp : "/tmp") + "/output_file_test.XXXXXX";
        std::vector<char> name(base.begin(), base.end());
        name.push_back('\0');
        ASSERT_NE(::mkdtemp(name.data()), nullptr) << base;
        dir_ = name.data();
    }
    void TearDown() override {
        tools::OutputFile::useNamedTemporaryFiles(false);
        ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    static std::string slurp(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The folder's entries, sorted: a stray temporary file shows here.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        DIR* d = ::opendir(dir_.c_str());
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }

    static mode_t modeOf(const std::string& file) {
        struct stat st;
        return ::lstat(file.c_str(), &st) == 0 ? st.st_mode : 0;
    }

    std::string dir_;
};

TEST_P(OutputFile, ReplacesAFileOnlyWhenCommitted) {
    put("keep.bin", "old bytes");
    ::chmod(path("keep.bin").c_str(), 0640);
    {
        tools::OutputFile file(path("keep.bin"));
        ASSERT_TRUE(file.open()) << file.error();
        ASSERT_TRUE(file.write("new", 3));
        // Not yet committed: the old file is untouched, the new bytes sit beside it,
        // named or not (a writer killed now leaves the folder as it was).
        EXPECT_EQ(slurp(path("keep.bin")), "old bytes");
        EXPECT_EQ(file.unnamed(), !named());
        if (named()) {
            EXPECT_EQ(entries().size(), 2u);
            EXPECT_EQ(file.temporaryPath().rfind(dir_ + "/.keep.bin.", 0), 0u) << file.temporaryPath();
        } else {
            EXPECT_EQ(entries(), std::vector<std::string>{"keep.bin"});
            EXPECT_EQ(file.temporaryPath(), "");
        }
        // What a reader of the file being written (the MP4 muxer) finds.
        ASSERT_EQ(std::fflush(file.stream()), 0);
        EXPECT_EQ(slurp(file.readBackPath()), "new") << file.readBackPath();
        ASSERT_TRUE(file.commit()) << file.error();
        EXPECT_TRUE(file.error().empty());
    }
    EXPECT_EQ(slurp(path("keep.bin")), "new");
    EXPECT_EQ(modeOf(path("keep.bin")) & 07777, 0640u) << "the replaced file's mode is kept";
    EXPECT_EQ(entries(), std::vector<std::string>{"keep.bin"});
}

TEST_P(OutputFile, AbandonedOrFailedWritesLeaveTheOldFile) {
    put("keep.bin", "old bytes");
    {
        tools::OutputFile file(path("keep.bin"));
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("half", 4));
    }  // destroyed uncommitted
    EXPECT_EQ(slurp(path("keep.bin")), "old bytes");
    EXPECT_EQ(entries(), std::vector<std::string>{"keep.bin"});

    // A write that fails for lack of room: a file size limit stands in for a full
    // disk (in a child, so that the limit stays there).
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        tools::OutputFile file(path("keep.bin"));
        if (!file.open()) ::_exit(10);
        const std::string big(1 << 16, 'x');
        const bool wrote = file.write(big.data(), big.size());
        const bool committed = file.commit();
        if (wrote || committed) ::_exit(11);
        ::_exit(file.error() == "File too large" ? 0 : 12);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    EXPECT_EQ(slurp(path("keep.bin")), "old bytes");
    EXPECT_EQ(entries(), std::vector<std::string>{"keep.bin"});
}

TEST_P(OutputFile, WritesThroughALinkToTheFileItNames) {
    ASSERT_EQ(::mkdir(path("real").c_str(), 0755), 0);
    put("real/picture.png", "old");
    ASSERT_EQ(::symlink("real/picture.png", path("link.png").c_str()), 0);
    ASSERT_EQ(::symlink("link.png", path("link2.png").c_str()), 0);
    ASSERT_EQ(::symlink("real/new.png", path("dangling.png").c_str()), 0);
    std::string error;
    ASSERT_TRUE(tools::writeFile(path("link2.png"), "new", 3, error)) << error;
    EXPECT_TRUE(S_ISLNK(modeOf(path("link.png"))));
    EXPECT_TRUE(S_ISLNK(modeOf(path("link2.png"))));
    EXPECT_EQ(slurp(path("real/picture.png")), "new");
    // A link to nothing yet: the file is made where it points.
    ASSERT_TRUE(tools::writeFile(path("dangling.png"), "made", 4, error)) << error;
    EXPECT_TRUE(S_ISLNK(modeOf(path("dangling.png"))));
    EXPECT_EQ(slurp(path("real/new.png")), "made");
    // A loop of links is an error, not a hang.
    ASSERT_EQ(::symlink("loop.b", path("loop.a").c_str()), 0);
    ASSERT_EQ(::symlink("loop.a", path("loop.b").c_str()), 0);
    EXPECT_FALSE(tools::writeFile(path("loop.a"), "x", 1, error));
    EXPECT_EQ(error, "Too many levels of symbolic links");
}

TEST_P(OutputFile, DevicesAndFifosAreWrittenInPlaceAndKept) {
    ASSERT_EQ(::symlink("/dev/null", path("null.out").c_str()), 0);
    std::string error;
    EXPECT_TRUE(tools::writeFile(path("null.out"), "gone", 4, error)) << error;
    EXPECT_TRUE(S_ISLNK(modeOf(path("null.out"))));

    std::vector<std::string> expected = {"null.out", "pipe"};
    if (::access("/dev/full", W_OK) == 0) {
        expected.insert(expected.begin(), "full.out");
        ASSERT_EQ(::symlink("/dev/full", path("full.out").c_str()), 0);
        EXPECT_FALSE(tools::writeFile(path("full.out"), "x", 1, error));
        EXPECT_EQ(error, "No space left on device");
        EXPECT_TRUE(S_ISLNK(modeOf(path("full.out"))));
    }

    // An open file that no path names, reached through /proc: written in place,
    // and nothing made where its link text points ("/memfd:... (deleted)").
    const int memory = ::memfd_create("output file test", 0);
    ASSERT_GE(memory, 0);
    ASSERT_EQ(::write(memory, "old and longer", 14), 14);
    const std::string procPath = "/proc/self/fd/" + std::to_string(memory);
    EXPECT_TRUE(tools::writeFile(procPath, "new", 3, error)) << error;
    char back[16] = {};
    EXPECT_EQ(::pread(memory, back, sizeof back, 0), 3);
    EXPECT_STREQ(back, "new");
    EXPECT_NE(::access("/memfd:output file test (deleted)", F_OK), 0);
    ::close(memory);

    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    const pid_t reader = ::fork();
    ASSERT_GE(reader, 0);
    if (reader == 0) {
        std::ifstream in(path("pipe"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        ::_exit(s.str() == "through the pipe" ? 0 : 1);
    }
    EXPECT_TRUE(tools::writeFile(path("pipe"), "through the pipe", 16, error)) << error;
    int status = 0;
    ASSERT_EQ(::waitpid(reader, &status, 0), reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(S_ISFIFO(modeOf(path("pipe"))));
    EXPECT_EQ(entries(), expected);
}

TEST_P(OutputFile, RefusalsSayWhyAndCreateNothing) {
    ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
    put("readonly", "mine");
    ::chmod(path("readonly").c_str(), 0444);
    struct Case {
        std::string target;
        const char* reason;
    };
    std::vector<Case> cases = {
        {path("folder"), "is a directory"},
        {path("no/such/folder/x"), "No such file or directory"},
        {"", "No such file or directory"},
    };
    // Root may write anything; the permission case means something only to others.
    if (::geteuid() != 0) cases.push_back({path("readonly"), "Permission denied"});
    for (const Case& c : cases) {
        tools::OutputFile file(c.target);
        EXPECT_FALSE(file.open()) << c.target;
        EXPECT_EQ(file.error(), c.reason) << c.target;
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(slurp(path("readonly")), "mine");
    EXPECT_EQ(entries(), (std::vector<std::string>{"folder", "readonly"}));
}

TEST_P(OutputFile, StreamWritesAndDashForStandardOutput) {
    // Through stream(), as libpng writes.
    {
        tools::OutputFile file(path("stream.bin"));
        ASSERT_TRUE(file.open());
        std::fputs("via stdio", file.stream());
        ASSERT_TRUE(file.commit()) << file.error();
        EXPECT_EQ(file.stream(), nullptr);
    }
    EXPECT_EQ(slurp(path("stream.bin")), "via stdio");

    // "-" is a file name unless the tool asks for standard output.
    char here[PATH_MAX];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    std::string error;
    EXPECT_TRUE(tools::writeFile("-", "dash", 4, error)) << error;
    EXPECT_EQ(slurp(path("-")), "dash");

    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int savedStdout = ::dup(STDOUT_FILENO);
    ASSERT_EQ(::dup2(pipeEnds[1], STDOUT_FILENO), STDOUT_FILENO);
    {
        tools::OutputFile file("-", tools::OutputFile::Dash::standardOutput);
        EXPECT_TRUE(file.open());
        EXPECT_TRUE(file.inPlace());
        EXPECT_TRUE(file.write("to stdout", 9));
        EXPECT_TRUE(file.commit()) << file.error();
    }
    ::dup2(savedStdout, STDOUT_FILENO);
    ::close(savedStdout);
    ::close(pipeEnds[1]);
    char got[32] = {};
    EXPECT_EQ(::read(pipeEnds[0], got, sizeof got), 9);
    ::close(pipeEnds[0]);
    EXPECT_STREQ(got, "to stdout");
    EXPECT_NE(::fcntl(STDOUT_FILENO, F_GETFD), -1) << "standard output stays open";
    ASSERT_EQ(::chdir(here), 0);
}

// Runs `body` in a child process that has the tools' stop handler and returns
// the child's exit status (or -1 when it did not exit).
template <typename Body>
int inStoppableChild(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        tools::installStopHandler();
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_P(OutputFile, AStopInAnyStepRemovesTheTemporaryFileAndKeepsTheTarget) {
    // The step before which the signal comes, and the call that must then fail.
    enum Step { beforeOpen = 1, beforeWrite = 2, beforeCommit = 3 };
    const struct {
        Step step;
        int signal;
    } cases[] = {{beforeOpen, SIGINT}, {beforeWrite, SIGTERM}, {beforeCommit, SIGINT},
                 {beforeCommit, SIGTERM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", signal " << c.signal);
        put("keep.bin", "old bytes");
        // Exit status: the step whose call failed (0: none did), plus 10 when its
        // reason is not the stop's or a temporary file was left open.
        const int status = inStoppableChild([&] {
            tools::OutputFile file(path("keep.bin"));
            const std::string reason = "stopped by signal " + std::to_string(c.signal);
            const auto failed = [&](int step) { return step + (file.error() == reason ? 0 : 10); };
            if (c.step == beforeOpen) std::raise(c.signal);
            if (!file.open()) return failed(beforeOpen);
            if (!file.write("new ", 4)) return failed(beforeWrite - 1);
            if (c.step == beforeWrite) std::raise(c.signal);
            if (!file.write("bytes", 5)) return failed(beforeWrite);
            // Through the stream too, as libpng writes: buffered, then flushed.
            std::fputs(" and more", file.stream());
            if (c.step == beforeCommit) std::raise(c.signal);
            if (!file.commit()) return file.temporaryPath().empty() ? failed(beforeCommit) : 10;
            return 0;
        });
        EXPECT_EQ(status, c.step);
        EXPECT_EQ(slurp(path("keep.bin")), "old bytes");
        EXPECT_EQ(entries(), std::vector<std::string>{"keep.bin"});
    }
}

TEST_P(OutputFile, AStopEndsAWriteBlockedOnAFifo) {
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    const int status = inStoppableChild([&] {
        // A reader end that never reads, and a pipe of one page.
        const int reader = ::open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
        if (reader < 0 || ::fcntl(reader, F_SETPIPE_SZ, 4096) < 0) return 1;
        tools::OutputFile file(path("pipe"));
        if (!file.open()) return 2;
        // Once the pipe is full the write blocks; the signal, sent from another
        // thread, ends it (were it sent before the write, the write fails at once).
        std::thread stopper([reader] {
            pollfd data = {reader, POLLIN, 0};
            ::poll(&data, 1, -1);
            ::kill(::getpid(), SIGTERM);
        });
        const std::vector<char> bytes(1 << 16, 'x');
        const bool written = file.write(bytes.data(), bytes.size()) && file.commit();
        stopper.join();
        if (written) return 3;
        return file.error() == "stopped by signal 15" ? 0 : 4;
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(S_ISFIFO(modeOf(path("pipe"))));
    EXPECT_EQ(entries(), std::vector<std::string>{"pipe"});
}

INSTANTIATE_TEST_SUITE_P(TemporaryFile, OutputFile, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Named" : "Unnamed";
                         });

}  // namespace
