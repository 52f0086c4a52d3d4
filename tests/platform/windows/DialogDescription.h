// A dialog template in plain types, so that the two forms of dialog 101 can meet
// in one test: api/'s DialogTemplate (ApiDialogTable.cpp, built against
// src/platform/api's own headers) and the template windres compiled into the
// executable (read with the real <windows.h>). Neither header may see the other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace windowsTest {

struct ControlDescription {
    uint32_t style;
    int x, y, cx, cy;
    int id;             // -1 for none
    std::string kind;   // the window class in capitals, e.g. "BUTTON"
    std::string text;
};

struct DialogDescription {
    uint32_t style;
    int x, y, cx, cy;
    std::string caption;
    int pointSize;
    std::string typeface;
    std::vector<ControlDescription> controls;
};

// Dialog 101 as the backends over api/ embed it (generated from app/resources.rc).
DialogDescription apiOptionsDialog();

}  // namespace windowsTest
