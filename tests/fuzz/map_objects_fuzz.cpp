// Drives the objects section reader with a hostile section over a memory file: every read
// must stay inside the file (AddressSanitizer watches them), and whatever is read must stay
// inside the container's tables; the band walks of the drawing passes stay inside the
// placements whatever the band tables say. The first byte's low bit picks the id mode
// (image 0 is then no mark).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "client/field/field_map.h"
#include "engine/core/file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t choice = data[0];
    cFILE file;
    if (!fuzzinput::openMemoryCopy(file, data + 1, size - 1)) return 0;
    cOBJECT& o = s_field.objects;
    o.jpObjectIdMode = choice & 1;
    const int read = o.readObjects(file);
    if (o.placementCount < 0 || o.placementCount > kObjectPlacementCapacity || o.instanceCount < 0 ||
        o.instanceCount > kObjectInstanceCapacity || o.loadedIdCount < 0 || o.loadedIdCount > kLoadedIdCapacity)
        __builtin_trap();
    if (!read && (o.placementCount || o.instanceCount || o.buildingCount || o.loadedIdCount)) __builtin_trap();
    for (const PlacementBand* bands : {o.groundBands, o.sortedBands, o.upperBands}) {
        const PlacementRange r = o.placementsInView(bands, IntRect{0, choice * 16, 4096, choice * 64});
        if (r.first < 0 || r.end < r.first || r.end > o.placementCount) __builtin_trap();
    }
    for (const BuildingPlacement& b : o.buildings)
        if (b.attachmentCount > kBuildingAttachmentCapacity || b.frameCount > kBuildingFrameCapacity) __builtin_trap();
    if (o.needObject[0] == kImageMarked && o.jpObjectIdMode) __builtin_trap();
    return 0;
}
