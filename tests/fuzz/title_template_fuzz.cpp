// Walks hostile bonus description templates: the input is a kind byte, ten level values
// and the template text. Every walk must stay within the template and its value table
// and end inside the bonus text buffer, terminated.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/data/text_table.h"
#include "client/hero/title_manager.h"
#include "engine/core/byte_order.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHead = 1 + 4 * kTitleValues;
    if (size < kHead) return 0;
    // The kinds whose placeholders have rules of their own, and any other.
    constexpr int kKinds[] = {0, 2, 9, 14, 15, 23, 25, 28, 40};
    const int kind = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
    int32_t values[kTitleValues];
    for (int i = 0; i < kTitleValues; ++i) values[i] = readI32LE(data + 1 + 4 * i);
    LongOptionText& entry = g_longOptionTexts[0];
    entry.id = static_cast<uint32_t>(kind);
    const size_t n = std::min(size - kHead, sizeof entry.text - 1);
    std::memcpy(entry.text, data + kHead, n);
    entry.text[n] = 0;
    g_longOptionTexts[1] = LongOptionText{kOptionEndId, {}};
    static TitleRecord record;
    std::memset(record.b, 0, sizeof record.b);
    std::memcpy(record.b + 48 + 4, data + 1, 4 * kTitleValues);  // first entry's level 1 (kind 28's values)
    const char* text = buildTitleBonusText(record, kind, values);
    if (!text || std::strlen(text) >= static_cast<size_t>(kTitleBonusTextSize)) std::abort();
    return 0;
}
