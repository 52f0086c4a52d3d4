#include "ImageLoader.h"

#include "FormatDetection.h"
#include "Log.h"
#include "RawFormat.h"
#include "Resource.h"
#include "WkoDecoder.h"
#include "win32_base.h"

ImageLoader::~ImageLoader() = default;

Image* ImageLoader::load(int id, const char* type) {
    int32_t size = 0;
    const uint8_t* data = getResource(&size, MAKEINTRESOURCE(id & 0xffff), type);
    if (!data) return nullptr;

    switch (detectFormat(data, size)) {
    case formatJfif:
    case formatPng:
    case formatTarga:
        return nullptr;  // formats the intro does not decode; refused silently
    case formatRaw:
        logMessage("reading qov_raw file\n");
        return loadRaw(data, size);
    default:
        // wko has no signature: whatever is not recognised is taken to be wko.
        logMessage("reading wko file\n");
        return decodeWko(data, size, false);
    }
}
