// A structural check of an XM module file before it is parsed: every part that
// the file declares (header, patterns, instruments, sample headers, sample data)
// lies inside it, and the counts are within the format's limits. A file that
// fails is truncated or corrupt. Trailing bytes after the last sample are allowed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace modplayer {

// `data` holds the whole file, signature included. Only version 1.04, the
// version every FastTracker 2 release writes, is laid out this way; files of
// earlier versions are not checked here and are left to the parser.
bool xmLayoutComplete(const uint8_t* data, size_t size);

}  // namespace modplayer
