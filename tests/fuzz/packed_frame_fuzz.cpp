// Arbitrary bytes as the framed data files: the packed project container (read from a
// memory file), the packed skill table, the packed job file, a packed project's body
// (secret dungeons, chapters, books), a language file's walk and a quest script. The first
// byte picks the reader and the size of its output; every reader must refuse or accept
// without reading outside the input or writing outside its output.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <string>

#include "client/data/book_table.h"
#include "client/data/job2_file.h"
#include "client/data/language_overlay.h"
#include "client/data/packed_project.h"
#include "client/data/packed_skill.h"
#include "client/data/quest_table.h"
#include "client/data/scenario_project.h"
#include "platform/msgbox.h"
#include "engine/core/file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    char message[48];
    switch (choice % 6) {
        case 0: {
            cFILE file;
            if (!fuzzinput::openMemoryCopy(file, body, length)) return 0;
            PackedProjectData project;
            if (project.load(&file)) {
                if (project.size() != length - kPackedProjectHeaderSize) __builtin_trap();
                if (project.title()[kProjectTitleSize - 1] != 0) __builtin_trap();
            }
            break;
        }
        case 1: {
            const int count = 1 + (choice >> 2) % 64;
            std::vector<uint8_t> out(static_cast<size_t>(count) * kSkillRecordSize);
            int loaded = 0, highest = 0;
            uint32_t mode = 0;
            if (loadPackedSkillTable(body, length, out.data(), out.size(), kSkillRecordSize, count, &loaded, &highest,
                                     &mode, message, sizeof message) &&
                (loaded > count || highest >= count))
                __builtin_trap();
            break;
        }
        case 3: {
            plat::setHeadless(true);
            plat::clearRecordedMessageBoxes();
            cFILE file;
            if (!fuzzinput::openMemoryCopy(file, body, length)) return 0;
            if (readSecretDungeonsAndBooks(file) && g_bookTable.count > kBookCapacity) __builtin_trap();
            break;
        }
        case 4: {
            const std::vector<uint8_t> file(body, body + length);
            size_t seen = 0;
            walkLanguageFile(
                file,
                [](const LanguageEntry& e, void* context) {
                    // Every text handed out lies inside the file.
                    if (e.textLength && e.text[e.textLength - 1] == '\x7f') ++*static_cast<size_t*>(context);
                },
                &seen);
            break;
        }
        case 5: {
            plat::setHeadless(true);
            static QuestTable table;
            if (table.count() == 0) table.allocate(1);
            const std::string text(reinterpret_cast<const char*>(body), length);
            parseQuestScript(*table.record(0), choice % 6 == 5 ? (choice >> 3) % kQuestStages : 0, text.c_str());
            break;
        }
        case 2: {
            const int count = 1 + (choice >> 2) % 64;
            std::vector<uint8_t> out(static_cast<size_t>(count) * kJob2RecordSize);
            int loaded = 0, highest = 0, skipped = 0;
            uint32_t mode = 0;
            loadJob2File(body, length, out.data(), out.size(), kJob2RecordSize, count, -static_cast<int>(choice & 3),
                         choice & 0x80 ? 5 : 0, &loaded, &highest, &mode, &skipped, message, sizeof message);
            break;
        }
    }
    return 0;
}
