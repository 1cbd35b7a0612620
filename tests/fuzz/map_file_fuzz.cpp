// Drives the map loader with a hostile ".rmd" over a memory file: every read, skip and seek
// must stay inside the file (AddressSanitizer watches them), and whatever loads must stay
// inside the container's tables. The first byte picks the server content level and
// whether the name is one of the verbosely logged maps.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/data/job_table.h"
#include "client/field/field_map.h"
#include "client/net/messages/login_messages.h"
#include "engine/core/file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    cFILE file;
    if (!fuzzinput::openMemoryCopy(file, data + 1, size - 1)) return 0;
    s_worldValue = choice & 0x7f;
    std::strcpy(s_field.fileName, (choice & 0x80) ? "[990]fuzz.rmd" : "[12]fuzz.rmd");
    const int loaded = s_field.readMapData(file);
    const long long cells = static_cast<long long>(s_field.width) * s_field.height;
    if (s_field.width < 0 || s_field.height < 0 || cells > kMapCellCapacity) __builtin_trap();
    if (s_field.doorCount > kMapDoorCapacity || s_field.areaCount < 0 ||
        s_field.mapObjectCount > kMapObjectCapacity || g_job2Table.monsterCount > kMapMonsterCapacity)
        __builtin_trap();
    if (!loaded && (s_field.width || s_field.doorCount || s_field.areaCount || s_field.mapObjectCount)) __builtin_trap();
    size_t sum = 0;
    for (int i = 0; i < s_field.areaCount && i < kMapAreaCapacity; ++i)
        sum += std::strlen(s_field.areas[s_field.areaIds[i]].name);
    for (const MapObjectFileRecord& r : s_field.mapObjectRecords) sum += r.text.size();
    if (sum == 0xFFFFFFFFu) std::abort();
    return 0;
}
