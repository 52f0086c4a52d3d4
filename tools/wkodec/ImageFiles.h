// Writing a decoded Image as a picture file, rows top-down as the picture is seen
// (the Image keeps its rows bottom-up).
#pragma once

#include "Image.h"

#include <string>

enum class PictureFormat { png, ppm, pgm, unknown };

// The format named by the extension of path (.png, .ppm, .pgm; case ignored).
PictureFormat formatForPath(const std::string& path);

// Whether the format can hold an Image with this many 8-bit channels: PNG 1 to 4
// (grey, grey + alpha, RGB, RGBA), PPM 3, PGM 1.
bool formatHolds(PictureFormat format, int channels);

// Writes the image through the tools' safe writer; on failure returns false with
// *error the reason ("No space left on device"), leaves no partial file behind
// and an existing file at path as it was.
bool writePicture(const std::string& path, PictureFormat format, const Image& image, std::string* error);
