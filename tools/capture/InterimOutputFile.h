// Stand-in for the tools' shared safe writer until it is merged: the same calls.
// A target that is not a regular file is written in place; any other is written
// to a temporary file beside it, renamed over it by commit(). Destroyed without
// commit(), the temporary file is removed and the target is left as it was.
#pragma once

#include <cstdio>
#include <string>

namespace tools {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open(const std::string& path, std::string* error);
    FILE* file() const { return file_; }
    bool inPlace() const { return inPlace_; }
    bool commit(std::string* error);
    void abandon();

private:
    std::string path_;
    std::string temporary_;
    FILE* file_ = nullptr;
    bool inPlace_ = false;
};

}  // namespace tools
