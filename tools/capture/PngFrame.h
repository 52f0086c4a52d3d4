// One rendered frame as a PNG file, written through the tools' safe writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace capture {

// Writes width x height RGBA pixels (bottom row first, as OpenGL reads them back)
// as an 8-bit RGB PNG, top row first, to `path`: a temporary file beside it renamed
// over it when complete (a target that is not a regular file is written in place).
// False, with *error the reason, when anything fails; the target is then as it was.
bool writePngFrame(const std::string& path, int width, int height,
                   const std::vector<uint8_t>& rgba, std::string* error);

}  // namespace capture
