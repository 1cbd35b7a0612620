/*
 * Encodes unit events field by field at fixed offsets. The argument-list overload fills a record
 * and hands it to the record overload, which writes the frame; the sample set is built from both.
 */
#include "testkit/unit_event_writers.h"

#include "engine/core/byte_order.h"

namespace testkit {

Frame makeUnitEvent(const UnitEventRecord& r) {
    Frame f = makeFrame(r.opcode ? r.opcode : 0x125d, static_cast<uint16_t>(kUnitEventFrameSize));
    writeU16LE(f.data() + 6, r.subCode);
    // Argument i stands at 8 + 4 * i, so the six begin at 8, 12, 16, 20, 24 and 28.
    for (int i = 0; i < kUnitEventArgs; ++i) writeU32LE(f.data() + 8 + 4 * i, r.p[i]);
    return f;
}

Frame makeUnitEvent(uint16_t subCode, std::initializer_list<uint32_t> args) {
    UnitEventRecord r;
    r.subCode = subCode;
    int i = 0;
    for (uint32_t a : args) {
        // Arguments beyond the sixth are dropped, which keeps the write inside r.p.
        if (i == kUnitEventArgs) break;
        r.p[i++] = a;
    }
    return makeUnitEvent(r);
}

std::vector<Frame> sampleUnitEvents() {
    std::vector<Frame> out;
    for (uint16_t code = 0; code < 256; ++code) out.push_back(makeUnitEvent(code, {1, 2, 3, 4, 5, 6}));
    out.push_back(makeUnitEvent(256, {1}));
    out.push_back(makeUnitEvent(5, {2048, 7}));
    out.push_back(makeUnitEvent(218, {2, 50}));
    UnitEventRecord other;
    other.opcode = 0x125f;
    other.subCode = 14;
    other.p[0] = 1, other.p[1] = 2, other.p[2] = 30, other.p[3] = 5, other.p[4] = 0;
    out.push_back(makeUnitEvent(other));
    Frame shortFrame = makeUnitEvent(24, {30, 30});
    shortFrame.resize(20);
    // The length word has to match the cut: 20 bytes keep the first three arguments, at 8, 12 and
    // 16.
    writeU16LE(shortFrame.data(), 20);
    out.push_back(shortFrame);
    return out;
}

}  // namespace testkit
