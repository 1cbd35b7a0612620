// Drives the text-table start-up and the text dictionary with a hostile text data file:
// the input is "textData.dat", "nameFilter.dat" and "textData2.dat" at once. Every text
// read must be terminated inside its block (AddressSanitizer watches the reads).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/data/text_table.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

namespace {

// Built on the first call and kept for the whole process. The process id in the name keeps fuzzers
// running side by side from overwriting each other's files.
const std::string& scratchFolder() {
    static const std::string folder = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string f = std::string(dir && *dir ? dir : "/tmp") + "/dv_fuzz_text_" + std::to_string(getpid());
        plat::makeFolder(f);
        plat::makeFolder(f + "/data");
        return f;
    }();
    return folder;
}

void touchAll() {
    size_t total = 0;
    for (int slot = 0; slot < kTextCountSlots; ++slot) {
        if (!g_textTables[slot]) continue;  // the count-only slots
        for (int i = 0; i < s_loadTextData.m_counts[slot]; ++i) {
            const char* t = tableText(slot, i);
            // Each index below the slot's count must give a text, so a null here is a failure,
            // while the help texts below may be null and are skipped.
            if (!t) std::abort();
            total += std::strlen(t);
        }
    }
    for (const char* t : {g_helpText, g_oxQuizHelpText, g_wordQuizHelpText})
        if (t) total += std::strlen(t);
    for (const auto& face : g_fontFaceNames) total += std::strlen(face);
    // These three slots have upper limits of their own: a count of 512 in slot 20 aborts even if
    // all its texts were readable.
    if (s_loadTextData.m_counts[20] > 511 || s_loadTextData.m_counts[21] > 255 || s_loadTextData.m_counts[15] > 99)
        std::abort();
    (void)total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        plat::setHeadless(true);
        return true;
    }();
    (void)ready;
    const std::string& folder = scratchFolder();
    std::snprintf(s_startDir, sizeof s_startDir, "%s", folder.c_str());
    for (const char* name : {"/data/textData.dat", "/data/nameFilter.dat", "/data/textData2.dat"})
        plat::writeFileAtomically(folder + name, data, size);
    // The outcome is not looked at, so touchAll() also checks whatever a refused or half-read file
    // left in the tables.
    s_loadTextData.loadTables();
    touchAll();
    // Looks up each key the dictionary itself holds; the results are ignored, as only the reads
    // matter.
    if (s_textDictionary.load((folder + "/data/textData2.dat").c_str())) {
        for (int i = 0; i < s_textDictionary.m_count; ++i) s_textDictionary.find(s_textDictionary.m_keys[i]);
    }
    // Tables and recorded message boxes outlive a call, so both are cleared before the next input.
    resetTextTables();
    plat::clearRecordedMessageBoxes();
    return 0;
}
