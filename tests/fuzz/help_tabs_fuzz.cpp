// The help text's tab form: any bytes give at most ten tabs, each name a terminated text of at
// most 63 bytes that ends on a character boundary, each tab with its text.
#include <cstdint>
#include <cstring>
#include <string>

#include "client/panels/help_window.h"
#include "engine/core/text_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static HelpTab tabs[kHelpTabCount];
    const int n = parseHelpTabs(text.c_str(), tabs, kHelpTabCount);
    if (n < 0 || n > kHelpTabCount) __builtin_trap();
    for (int i = 0; i < kHelpTabCount; ++i) {
        const size_t len = strnlen(tabs[i].name, sizeof tabs[i].name);
        if (len >= sizeof tabs[i].name) __builtin_trap();
        if (charBoundary(tabs[i].name, static_cast<int>(len)) != static_cast<int>(len)) __builtin_trap();
        if ((i < n) != (tabs[i].text != nullptr)) __builtin_trap();
    }
    return 0;
}
