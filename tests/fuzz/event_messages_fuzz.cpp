// Hostile event channel, counter, mark, camera, carrot purchase and call-out messages
// through every decoder and, for their own numbers, the dispatch with the client's actions
// behind it. The input is one frame whose length field is set to the input's size, in a
// buffer of exactly that size, so a read past the frame is caught. Afterwards the channel
// records' texts must be terminated inside their buffers and channel 1's list must fit it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/countdown.h"
#include "client/field/map_list.h"
#include "client/hud/event_channel_actions.h"
#include "client/hud/notice_banner.h"
#include "client/net/agent.h"
#include "client/net/messages/event_channel_messages.h"
#include "client/state/event_channels.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"
#include "engine/core/text_log.h"

namespace {

constexpr uint16_t kOwnOpcodes[] = {0x11f4, 0x11f5, 0x11f6, 0x11f7, 0x11f8, 0x11f9, 0x11fa, 0x11fc,
                                    0x11fd, 0x11fe, 0x11ff, 0x126f, 0x1278, 0x1242, 0x1299, 0x129e};

template <typename Record>
void decodeWith(bool (*decode)(const uint8_t*, Record&), const uint8_t* frame) {
    static Record record;
    decode(frame, record);
}

void requireTerminated(const char* text, size_t size) {
    if (!std::memchr(text, 0, size)) std::abort();
}

void requireSound(const EventChannel& c) {
    requireTerminated(c.announcement, sizeof c.announcement);
    requireTerminated(c.title, sizeof c.title);
    if (c.listCount > kEventChannelListMax) std::abort();
    for (const auto& name : c.listNames) requireTerminated(name, sizeof name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        registerPacketHandlers();
        registerEventChannelMessageHandlers();
        installEventChannelActions();
        resetMapList();
        s_mapList[1].id = 1;
        for (uint16_t i = 0; i < 8; ++i) s_actors[i].m_wId = i;
        s_actorManager.rebuildActiveList();
        return true;
    }();
    (void)ready;
    if (size < 6 || size > 0xffff) return 0;
    std::vector<uint8_t> frame(data, data + size);
    writeU16LE(frame.data(), static_cast<uint16_t>(size));
    resetTextLogs();
    resetMessageBox();

    const uint8_t* f = frame.data();
    uint16_t word;
    decodeWith(decodeEventAnnounce, f);
    decodeNoticeTimer(f, word);
    decodeWith(decodeEventOutcome, f);
    decodeWith(decodeEventStart, f);
    decodeWith(decodeEventResult, f);
    decodeWith(decodeEventMarks, f);
    decodeWith(decodeEventReward, f);
    decodeWith(decodeEventCounters2, f);
    decodeWith(decodeEventCounters3, f);
    decodeWith(decodeEventActorList, f);
    decodeEventClosed(f, word);
    decodeWith(decodeEventList, f);
    decodeWith(decodeCameraPan, f);
    decodeWith(decodeCarrotPurchase, f);
    decodeWith(decodeLeaderCall, f);
    decodeWith(decodeEventBytes, f);
    const uint16_t opcode = readU16LE(f + 2);
    for (uint16_t own : kOwnOpcodes)
        if (own == opcode) packetHandler(opcode)(f);

    requireSound(s_eventChannel0);
    requireSound(s_eventChannel1);
    requireTerminated(s_noticeBanner.text, sizeof s_noticeBanner.text);
    return 0;
}
