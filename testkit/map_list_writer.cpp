/*
 * Builds the two map-list files in memory and writes them below a data folder, which has to be
 * made first. Records sit at the place their map number gives, so the order of the input does not
 * matter.
 */
#include "testkit/map_list_writer.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"
#include "platform/fs.h"

namespace testkit {

Bytes writeMapList(const std::vector<MapListEntry>& maps) {
    Bytes out(kMapListMaps * kMapListRecordSize, 0);
    for (int n = 0; n < kMapListMaps; ++n) writeU16LE(out.data() + n * kMapListRecordSize, 0xffff);
    for (const MapListEntry& m : maps) {
        // A number past the table has no record to go to, so the entry is dropped.
        if (m.map >= kMapListMaps) continue;
        uint8_t* record = out.data() + m.map * kMapListRecordSize;
        // Clears the 0xffff mark and whatever an earlier entry for the same map left.
        std::memset(record, 0, kMapListRecordSize);
        writeU16LE(record, m.map);
        writeU16LE(record + 2, m.sizeX);
        writeU16LE(record + 4, m.sizeY);
        writeU16LE(record + 6, m.flags);
        std::memcpy(record + kMapListNameOffset, m.name.data(), std::min(m.name.size(), kMapListNameSize));
    }
    return out;
}

Bytes writeMapLocationInfo(size_t size) {
    Bytes out(size, 0);
    // Only the low byte fits: record 255 holds 255 and record 256 holds 0 again.
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(i / kMapLocationRecordSize);
    return out;
}

void writeMapListFiles(const std::string& folder, const std::vector<MapListEntry>& maps) {
    plat::makeFolder(folder + "/data");
    const Bytes list = writeMapList(maps);
    plat::writeFileAtomically(folder + "/data/mapList.dat", list.data(), list.size());
    const Bytes info = writeMapLocationInfo();
    plat::writeFileAtomically(folder + "/data/mapLocationInfo.dat", info.data(), info.size());
}

}  // namespace testkit
