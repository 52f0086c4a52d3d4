// What Windows itself reads from intro.exe: its icon group, its version sheet and
// its manifest, read back from the built program (loaded as a data file) through
// the resource calls; and the window class the intro registers, whose icon is the
// program's own (this test program links the same compiled program.rc).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "GLServer.h"
#include "GLWindow.h"

namespace {

// intro.exe as a data file: its resources without running any of its code.
class ProgramFile : public ::testing::Test {
protected:
    void SetUp() override {
        module = LoadLibraryExA(INTRO_EXE_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << INTRO_EXE_PATH << ": error " << GetLastError();
    }
    void TearDown() override {
        if (module) FreeLibrary(module);
    }

    // The bytes of resource (type, id), or an empty vector.
    std::vector<unsigned char> resource(LPCSTR type, int id) const {
        HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
        if (!found) return {};
        const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(module, found)));
        return std::vector<unsigned char>(data, data + SizeofResource(module, found));
    }

    HMODULE module = nullptr;
};

#pragma pack(push, 2)
struct IconGroupHeader {  // GRPICONDIR without its entries
    WORD reserved, type, count;
};
struct IconGroupEntry {  // GRPICONDIRENTRY
    BYTE width, height, colorCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

TEST_F(ProgramFile, IconGroupOneHoldsEverySizeAndEachImageLoads) {
    const std::vector<unsigned char> group = resource(MAKEINTRESOURCEA(14), 1);  // RT_GROUP_ICON
    ASSERT_GE(group.size(), sizeof(IconGroupHeader)) << "no icon group 1, error " << GetLastError();
    IconGroupHeader header;
    std::memcpy(&header, group.data(), sizeof header);
    EXPECT_EQ(header.type, 1);  // icons, not cursors
    ASSERT_EQ(group.size(), sizeof header + header.count * sizeof(IconGroupEntry));

    std::vector<int> sizes;
    for (int i = 0; i < header.count; ++i) {
        IconGroupEntry entry;
        std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
        const int size = entry.width == 0 ? 256 : entry.width;
        SCOPED_TRACE("icon of " + std::to_string(size) + " pixels");
        EXPECT_EQ(entry.width, entry.height);
        sizes.push_back(size);
        // The image itself, as Windows makes an icon of it.
        std::vector<unsigned char> image = resource(MAKEINTRESOURCEA(3), entry.id);  // RT_ICON
        ASSERT_EQ(image.size(), entry.bytesInRes);
        HICON icon = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000,
                                              size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr) << "error " << GetLastError();
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        EXPECT_EQ(bitmap.bmHeight, size);
        if (size <= 24) {
            // The small sizes are drawn for their size (assets/icon/), not the
            // scene scaled down: corners cut clear and a frame of one dark colour,
            // which no scaled picture has.
            // Colours and mask as 32-bit rows, whatever depth icotool stored
            // (a few colours make a palette frame, its transparency in the mask).
            auto rows = [&](HBITMAP bits) {
                std::vector<unsigned char> bgra(static_cast<size_t>(size) * size * 4);
                BITMAPINFO format{};
                format.bmiHeader.biSize = sizeof format.bmiHeader;
                format.bmiHeader.biWidth = size;
                format.bmiHeader.biHeight = -size;  // top row first
                format.bmiHeader.biPlanes = 1;
                format.bmiHeader.biBitCount = 32;
                format.bmiHeader.biCompression = BI_RGB;
                HDC screen = GetDC(nullptr);
                EXPECT_EQ(GetDIBits(screen, bits, 0, size, bgra.data(), &format, DIB_RGB_COLORS),
                          size);
                ReleaseDC(nullptr, screen);
                return bgra;
            };
            const std::vector<unsigned char> colour = rows(info.hbmColor),
                                             mask = rows(info.hbmMask);
            auto rgb = [&](const std::vector<unsigned char>& bgra, int x, int y) {
                const unsigned char* p = &bgra[(static_cast<size_t>(y) * size + x) * 4];
                return std::vector<int>{p[2], p[1], p[0]};
            };
            const std::vector<int> clear{255, 255, 255}, kept{0, 0, 0};
            EXPECT_EQ(rgb(mask, 0, 0), clear) << "corner not cut";
            EXPECT_EQ(rgb(mask, size - 1, size - 1), clear) << "corner not cut";
            for (const auto& at :
                 {std::pair<int, int>{1, 0}, {size / 2, 0}, {0, size / 2}, {size - 1, size / 2}}) {
                EXPECT_EQ(rgb(mask, at.first, at.second), kept)
                    << "frame at " << at.first << ", " << at.second;
                EXPECT_EQ(rgb(colour, at.first, at.second), (std::vector<int>{20, 12, 30}))
                    << "frame at " << at.first << ", " << at.second;
            }
        }
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    // The small icon (title bar, 16), the taskbar's and Explorer's (24 to 48),
    // the large views' (64, 128).
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128}));
}

// One string of the version sheet's U.S. English, Unicode block.
std::string versionString(const std::vector<char>& sheet, const char* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040904b0\\") + name;
    if (!VerQueryValueA(sheet.data(), path.c_str(), &value, &length) || !value) return "(missing)";
    return std::string(static_cast<const char*>(value));
}

TEST_F(ProgramFile, VersionSheetCarriesTheProjectVersionAndNames) {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(INTRO_EXE_PATH, &handle);
    ASSERT_GT(size, 0u) << "no version information, error " << GetLastError();
    std::vector<char> sheet(size);
    ASSERT_TRUE(GetFileVersionInfoA(INTRO_EXE_PATH, 0, size, sheet.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(sheet.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const DWORD high = MAKELONG(INTRO_VERSION_MINOR, INTRO_VERSION_MAJOR);
    const DWORD low = MAKELONG(0, INTRO_VERSION_PATCH);
    EXPECT_EQ(fixed->dwFileVersionMS, high);
    EXPECT_EQ(fixed->dwFileVersionLS, low);
    EXPECT_EQ(fixed->dwProductVersionMS, high);
    EXPECT_EQ(fixed->dwProductVersionLS, low);
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));

    struct Case {
        const char* name;
        std::string value;
    } cases[] = {
        {"ProductName", "Intro"},
        {"FileDescription", "Intro: a real-time demo"},
        {"FileVersion", INTRO_VERSION},
        {"ProductVersion", INTRO_VERSION},
        {"OriginalFilename", "intro.exe"},
        {"LegalCopyright", "Copyright (C) the intro's developers"},
    };
    for (const Case& c : cases) EXPECT_EQ(versionString(sheet, c.name), c.value) << c.name;
}

TEST_F(ProgramFile, ManifestAsksForNoElevationAndDeclaresDpiAwarenessAndSystems) {
    const std::vector<unsigned char> bytes = resource(MAKEINTRESOURCEA(24), 1);  // RT_MANIFEST
    ASSERT_FALSE(bytes.empty()) << "no manifest 1, error " << GetLastError();
    const std::string text(bytes.begin(), bytes.end());
    const char* expected[] = {
        "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
        ">true/pm</dpiAware>",
        ">PerMonitorV2, PerMonitor</dpiAwareness>",
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
        "version=\"" INTRO_VERSION ".0\"",
    };
    for (const char* line : expected) EXPECT_NE(text.find(line), std::string::npos) << line;
}

// The class GLWindow registers, as Windows keeps it: its icon is the system's
// predefined IDI_WINLOGO, not the program's icon group 1, which the exe keeps for
// Explorer.
TEST(ProgramWindowClass, RegisteredClassCarriesThePredefinedApplicationIcon) {
    constexpr int kProgramIconGroup = 1;  // app/program.rc
    GLServer server;
    GLWindow window(&server);
    window.setupWindowClass();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    ASSERT_NE(RegisterClassA(&window.windowClass), 0) << "error " << GetLastError();
    WNDCLASSA registered{};
    ASSERT_TRUE(GetClassInfoA(instance, window.windowClass.lpszClassName, &registered));
    UnregisterClassA(window.windowClass.lpszClassName, instance);

    const HICON programIcon = LoadIconA(instance, MAKEINTRESOURCEA(kProgramIconGroup));
    ASSERT_NE(programIcon, nullptr) << "this program has no icon group 1, error " << GetLastError();
    const HICON predefined = LoadIconA(nullptr, IDI_WINLOGO);
    ASSERT_NE(predefined, nullptr) << "error " << GetLastError();
    EXPECT_EQ(registered.hIcon, predefined);
    EXPECT_NE(registered.hIcon, programIcon);
    EXPECT_NE(registered.hCursor, nullptr);
}

}  // namespace
