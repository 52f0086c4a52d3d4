// The table of embedded resources that FindResourceA and friends read.
//
// Linking: resource_lookup.cpp holds a weak, empty definition of
// `embeddedResources`, so every program that links a platform backend links even
// when it embeds nothing (every lookup then fails with 1813). A strong definition
// replaces it:
//   - the intro's table, generated from app/resources.rc by
//     intro_embed_resources() (cmake/EmbedResources.cmake) into an OBJECT library;
//   - a test's own fixture table, defined in one of the test's sources.
// The strong definition must be in an object file given to the linker directly
// (an object library or a source of the executable): a member of a static
// archive is never pulled in for a symbol that the weak definition already
// satisfies, and the program would silently see the empty table.
#pragma once

#include "win32_resource.h"

// One resource. Its type is numeric (typeId != 0, typeName NULL) or a name
// (typeId 0), matched without regard to ASCII case.
struct ResourceEntry {
    WORD id;                   // the numeric identifier, 1 to 65535
    WORD typeId;               // RT_DIALOG's 5, RT_RCDATA's 10, or 0 for a named type
    const char* typeName;      // e.g. "IMAGES"; NULL for a numeric type
    const ResourceBlob* blob;  // never NULL
};

struct ResourceTable {
    const ResourceEntry* entries;  // `count` entries; the first match wins
    uint32_t count;
};

extern const ResourceTable embeddedResources;
