// The picture formats a wko file is most often confused with. A wko stream has no
// signature of its own, so any bytes decode to something; a file that starts with
// another format's signature is almost surely not meant as wko.
#pragma once

#include <cstddef>
#include <cstdint>

// The name of the format whose signature starts the data ("PNG", "JPEG", ...), or
// nullptr when none does. size is how many bytes data holds (at least the first
// 32 of the file, when it has that many).
const char* foreignPictureFormat(const uint8_t* data, std::size_t size);

// How many leading bytes foreignPictureFormat looks at, at most.
constexpr std::size_t kForeignSignatureBytes = 32;
