// Hostile party, group and board frames through every decoder of the family and through the
// handlers into the party record: the input is one frame whose length field is set to the
// input's size, in a buffer of exactly that size, so a read past the frame is caught. The
// same bytes as a relay board page (count at +6, entries from +8, cut to the frame) go into
// the board, whose entries are then read whole. Afterwards the record must hold within its
// tables: at most 8 members, 20 applications, 9 board entries, every text terminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "client/net/messages/party_messages.h"
#include "client/panels/party_info.h"
#include "engine/core/text_bytes.h"
#include "tests/fuzz/message_world.h"

namespace {

template <size_t N>
void checkText(const char (&text)[N]) {
    const void* end = std::memchr(text, 0, N);
    if (!end) std::abort();
    const int n = static_cast<int>(static_cast<const char*>(end) - text);
    if (charBoundary(text, n) != n) std::abort();
}

void decodeAll(const uint8_t* frame) {
    static PartyInfoRecord info;
    if (decodePartyInfo(frame, info)) {
        checkText(info.name);
        if (info.memberCount > kPartyMemberSlots) std::abort();
        for (const PartyMemberEntry& m : info.members) checkText(m.name);
    }
    static PartyRequestRecord request;
    if (decodePartyRequest(frame, request)) checkText(request.name);
    static PartyMemberJoinedRecord joined;
    if (decodePartyMemberJoined(frame, joined)) checkText(joined.name);
    static PartyInvitationRecord invitation;
    if (decodePartyInvitation(frame, invitation)) checkText(invitation.name);
    static GroupListRowsRecord rows;
    if (decodeGroupListRows(frame, rows)) {
        if (rows.count > kPartyGroupRows) std::abort();
        for (const GroupRow& r : rows.rows) checkText(r.name);
    }
    static GroupListRowRecord row;
    if (decodeGroupListRow(frame, row)) checkText(row.entry.name);
    decodeWith(decodePartyMemberChanged, frame);
    decodeWith(decodePartyMemberInfo, frame);
    decodeWith(decodePartyRules, frame);
    decodeWith(decodeActorGauge, frame);
    decodeWith(decodeGroupListWords, frame);
}

void checkRecord() {
    if (g_party.m_memberCount > kPartyMemberSlots) std::abort();
    if (g_party.m_applications.m_count > kPartyApplicationMax) std::abort();
    if (g_party.m_boardCount > kPartyBoardEntries) std::abort();
    checkText(g_party.m_name);
    checkText(g_party.m_boardComment);
    for (const PartyMember& m : g_party.m_members) checkText(m.m_name);
    for (int i = 0; i < g_party.m_boardCount; ++i) {
        char text[70];
        g_party.m_board[i].text(text, sizeof text);
        g_party.m_board[i].leaderName(text, sizeof text);
        if (g_party.m_board[i].getAverageLevel() > 0x3fff) std::abort();
    }
    for (const auto& group : g_partyGroups.m_groups)
        for (const PartyGroupEntry& e : group) checkText(e.m_name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> frame = fuzzFrame(data, size);
    if (frame.empty()) return 0;
    prepareMessageWorld();
    static const bool installed = [] {
        registerPartyMessageHandlers();
        installPartyInfo();
        return true;
    }();
    (void)installed;
    resetPartyInfo();
    decodeAll(frame.data());
    // The same frame twice: a party first, then what changes it.
    deliverFrame(frame);
    deliverFrame(frame);
    const uint32_t fits = (frame.size() - 8) / kPartyBoardEntrySize;
    uint16_t count = readU16LE(frame.data() + 6);
    if (count > fits) count = static_cast<uint16_t>(fits);
    storeBoardPage(count, frame.data() + 8);
    checkRecord();
    return 0;
}
