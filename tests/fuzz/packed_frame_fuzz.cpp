// Arbitrary bytes as the key-stream framed files: the packed project container (read from
// a memory file), the packed skill table and the packed job file. The first byte picks the
// reader and the size of its output; every reader must refuse or accept without reading
// outside the input or writing outside its output.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/data/job2_file.h"
#include "client/data/packed_project.h"
#include "client/data/packed_skill.h"
#include "engine/core/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    const uint8_t* body = data + 1;
    const size_t length = size - 1;
    char message[48];
    switch (choice % 3) {
        case 0: {
            void* copy = std::malloc(length ? length : 1);
            if (length) std::memcpy(copy, body, length);
            cFILE file;
            if (!file.OpenMemory(copy, static_cast<long>(length))) {
                std::free(copy);
                return 0;
            }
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
        default: {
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
