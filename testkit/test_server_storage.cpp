#include "testkit/test_server_storage.h"

#include "engine/core/byte_order.h"
#include "testkit/test_server.h"

namespace testkit {

Frame storageEchoFor(const Frame& request, bool wrongChecksum) {
    if (request.size() < 20) return {};
    const uint16_t opcode = readU16LE(request.data() + 2);
    const uint8_t* p = request.data();
    switch (opcode) {
        case 0x105d:
        case 0x105f: {
            const uint32_t check = readU32LE(p + 8) + (wrongChecksum ? 1 : 0);
            return makeStorageItemMove(opcode == 0x105d ? 0x11be : 0x11c0, check, readU16LE(p + 12), readU16LE(p + 14));
        }
        case 0x105e:
        case 0x1060: {
            const uint32_t check = readU32LE(p + 8) + (wrongChecksum ? 1 : 0);
            return makeStorageGoldMove(opcode == 0x105e ? 0x11bf : 0x11c1, check, readU32LE(p + 12));
        }
        case 0x1061:
        case 0x1062: {
            const uint32_t check = readU32LE(p + 12) + (wrongChecksum ? 1 : 0);
            return makeStorageSwap(opcode == 0x1061 ? 0x11c2 : 0x11c3, readU16LE(p + 6), readU16LE(p + 8), check);
        }
        default: return {};
    }
}

void serveStorageEcho(TestServer& server, std::shared_ptr<StorageScript> script) {
    for (uint16_t op = 0x105d; op <= 0x1062; ++op)
        server.on(op, [script](TestServer& s, const ReceivedFrame& r) {
            const Frame echo = storageEchoFor(r.plain, script->wrongChecksum);
            if (!echo.empty()) s.send(r.connection, echo);
        });
    server.on(0x1063, [script](TestServer& s, const ReceivedFrame& r) {
        s.send(r.connection, makeTradeCode(0x11a8, script->confirmResult));
    });
}

void openStorageVisit(TestServer& server, int connection, const StorageScript& script) {
    server.send(connection, makeStorageOpened(makeStorageRecord(script.record), script.session, script.slots,
                                              script.feeRate));
}

}  // namespace testkit
