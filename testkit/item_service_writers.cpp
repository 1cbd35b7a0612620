#include "testkit/item_service_writers.h"

#include "engine/core/byte_order.h"

namespace testkit {

namespace {
constexpr uint16_t kChoiceFrameLength = 3648;
constexpr size_t kBlockAt = 8, kRowsAt = 40, kRowSize = 36, kBoundAt = 28, kMaxRows = 100;
}  // namespace

Frame makeItemChoiceBlock(uint16_t context, const std::vector<ChoiceRowSpec>& rows, int declaredCount) {
    Frame f = makeFrame(0x1285, kChoiceFrameLength);
    writeU16LE(f.data() + 6, context);
    uint8_t* block = f.data() + kBlockAt;
    writeU16LE(block + 2, static_cast<uint16_t>(declaredCount >= 0 ? declaredCount : static_cast<int>(rows.size())));
    for (size_t i = 0; i < rows.size() && i < kMaxRows; ++i) {
        uint8_t* row = block + kRowsAt + kRowSize * i;
        writeItemBytes(row, rows[i].item);
        writeU16LE(row + kBoundAt, static_cast<uint16_t>(rows[i].bound));
    }
    return f;
}

ItemSpec pieceItemOf(uint16_t pieceTemplate, uint16_t record, uint8_t number) {
    ItemSpec s = itemOf(pieceTemplate);
    s.value1 = number;
    s.flags = 0x2u | static_cast<uint32_t>(record) << 6;
    return s;
}

ItemSpec markedItemOf(uint16_t templateIndex) {
    ItemSpec s = itemOf(templateIndex);
    s.flags = 0x2u | 0x20u;
    return s;
}

}  // namespace testkit
