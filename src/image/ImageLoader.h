// Loads the embedded pictures: fetches a resource, recognises its format by its
// first bytes (FormatDetection.h) and hands it to the matching decoder (the raw
// format of RawFormat.h, or wko).
#pragma once

#include "Image.h"

class ImageLoader {
public:
    virtual ~ImageLoader();

    // The picture of resource `id` (only its low 16 bits count) and type `type`,
    // as a new Image owned by the caller, or none when the resource is missing,
    // is a JFIF, PNG or Targa file (refused silently), or its decoder refuses it.
    // Anything not recognised is decoded as wko.
    Image* load(int id, const char* type);
};
