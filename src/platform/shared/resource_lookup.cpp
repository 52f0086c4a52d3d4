// FindResourceA, LoadResource, LockResource and SizeofResource over the compiled-in
// resource table. Shared by the emulating backends.
//
// Handles: an HRSRC points at the table's ResourceEntry, an HGLOBAL at its
// ResourceBlob. Both stay valid for the whole process.
#include "shared/resource_table.h"

// Weak and empty: replaced by the intro's generated table or a test's fixture
// (see resource_table.h for why that definition must not sit in an archive).
extern const ResourceTable embeddedResources __attribute__((weak)) = {nullptr, 0};

namespace {

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool sameNameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (upperAscii(*a) != upperAscii(*b)) return false;
    }
    return *a == *b;
}

bool typeMatches(const ResourceEntry& entry, LPCSTR type) {
    if (IS_INTRESOURCE(type)) return entry.typeName == nullptr && entry.typeId == LOWORD(type);
    return entry.typeName != nullptr && sameNameIgnoringCase(entry.typeName, type);
}

}  // namespace

HRSRC WINAPI FindResourceA(HMODULE, LPCSTR name, LPCSTR type) {
    const ResourceTable& table = embeddedResources;
    bool typeSeen = false;
    for (uint32_t i = 0; i < table.count; ++i) {
        const ResourceEntry& entry = table.entries[i];
        if (!typeMatches(entry, type)) continue;
        typeSeen = true;
        if (IS_INTRESOURCE(name) && entry.id == LOWORD(name)) {
            return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&entry));
        }
    }
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

HGLOBAL WINAPI LoadResource(HMODULE, HRSRC found) {
    if (!found) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const ResourceEntry* entry = reinterpret_cast<const ResourceEntry*>(found);
    return const_cast<ResourceBlob*>(entry->blob);
}

LPVOID WINAPI LockResource(HGLOBAL loaded) {
    if (!loaded) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The caller gets a writable pointer type, as on Win32, but the
    // bytes are constant data: writing through it is a fault there and here.
    return const_cast<void*>(static_cast<const ResourceBlob*>(loaded)->data);
}

DWORD WINAPI SizeofResource(HMODULE, HRSRC found) {
    if (!found) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return reinterpret_cast<const ResourceEntry*>(found)->blob->size;
}
