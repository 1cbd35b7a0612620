#include "client/net/messages/party_messages.h"

#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "engine/core/byte_order.h"

PartyServices s_partyServices;

void resetPartyServices() { s_partyServices = PartyServices{}; }

const uint16_t kPartyForwardOpcodes[kPartyForwardCount] = {
    0x117d, 0x117e, 0x117f, 0x1180, 0x1181, 0x1185, 0x1261, 0x126e, 0x1310, 0x1311, 0x1312, 0x1313, 0x1315,
};

namespace {

constexpr uint32_t kNameAt = 6;

// A name field of `fieldBytes` at `at`, as much of it as the frame holds.
void readName(char* out, int outSize, const uint8_t* frame, uint32_t at, uint32_t fieldBytes) {
    const uint32_t length = packetLength(frame);
    const uint32_t room = length > at ? length - at : 0;
    copyFieldText(out, outSize, frame + at, room < fieldBytes ? room : fieldBytes);
}

}  // namespace

bool decodePartyCode(const uint8_t* frame, PartyCodeRecord& out) {
    out = PartyCodeRecord{};
    if (!frameHolds(frame, 8, "party code")) return false;
    out.code = readU16LE(frame + 6);
    return true;
}

bool decodePartyName(const uint8_t* frame, PartyNameRecord& out) {
    out = PartyNameRecord{};
    if (!frameHolds(frame, kNameAt + 1, "party name")) return false;
    readName(out.name, sizeof out.name, frame, kNameAt, kPartyNameSize);
    return true;
}

bool decodeSocialName(const uint8_t* frame, SocialNameRecord& out) {
    out = SocialNameRecord{};
    if (!frameHolds(frame, kNameAt + 1, "friend name")) return false;
    readName(out.name, sizeof out.name, frame, kNameAt, kSocialNameSize);
    return true;
}

bool decodeFriendLine(const uint8_t* frame, FriendLineRecord& out) {
    out = FriendLineRecord{};
    if (!frameHolds(frame, 26, "friend line")) return false;
    readName(out.name, sizeof out.name, frame, kNameAt, kSocialNameSize);
    out.kind = readU16LE(frame + 24);
    return true;
}

bool decodeFriendAdd(const uint8_t* frame, FriendAddRecord& out) {
    out = FriendAddRecord{};
    if (!frameHolds(frame, 11, "friend added")) return false;
    out.code = readU16LE(frame + 6);
    out.groupBits = readU16LE(frame + 8);
    readName(out.name, sizeof out.name, frame, 10, kSocialNameSize);
    return true;
}

bool decodeQuestEnd(const uint8_t* frame, QuestEndRecord& out) {
    out = QuestEndRecord{};
    if (!frameHolds(frame, 10, "quest end")) return false;
    out.slot = readU16LE(frame + 6);
    out.code = readU16LE(frame + 8);
    return true;
}

bool decodeTitleChange(const uint8_t* frame, TitleChangeRecord& out) {
    out = TitleChangeRecord{};
    if (!frameHolds(frame, 10, "title change")) return false;
    out.slot = readU16LE(frame + 6);
    out.titleId = frame[8];
    out.level = frame[9];
    return true;
}

namespace {

template <typename Record, bool (*decode)(const uint8_t*, Record&), void (*PartyServices::*entry)(const Record&)>
void decodeAndApply(const uint8_t* frame) {
    Record r;
    if (decode(frame, r) && s_partyServices.*entry) (s_partyServices.*entry)(r);
}

void forward(const uint8_t* frame) {
    const uint16_t opcode = packetOpcode(frame);
    for (int i = 0; i < kPartyForwardCount; ++i)
        if (kPartyForwardOpcodes[i] == opcode && s_partyServices.forwards[i]) s_partyServices.forwards[i](frame);
}

}  // namespace

void onPartyResultFrame(const uint8_t* frame) {
    decodeAndApply<PartyCodeRecord, decodePartyCode, &PartyServices::partyResult>(frame);
}
void onPartyNameFrame(const uint8_t* frame) {
    decodeAndApply<PartyNameRecord, decodePartyName, &PartyServices::partyNamed>(frame);
}
void onPartyNoticeFrame(const uint8_t* frame) {
    decodeAndApply<PartyCodeRecord, decodePartyCode, &PartyServices::partyNotice>(frame);
}
void onFriendRemovedFrame(const uint8_t* frame) {
    decodeAndApply<SocialNameRecord, decodeSocialName, &PartyServices::friendRemoved>(frame);
}
void onFriendLineFrame(const uint8_t* frame) {
    decodeAndApply<FriendLineRecord, decodeFriendLine, &PartyServices::friendLine>(frame);
}
void onFriendInvitationFrame(const uint8_t* frame) {
    decodeAndApply<SocialNameRecord, decodeSocialName, &PartyServices::friendInvitation>(frame);
}
void onFriendAddFrame(const uint8_t* frame) {
    decodeAndApply<FriendAddRecord, decodeFriendAdd, &PartyServices::friendAdded>(frame);
}
void onQuestEndFrame(const uint8_t* frame) {
    decodeAndApply<QuestEndRecord, decodeQuestEnd, &PartyServices::questEnded>(frame);
}
void onTitleGainedFrame(const uint8_t* frame) {
    decodeAndApply<TitleChangeRecord, decodeTitleChange, &PartyServices::titleGained>(frame);
}
void onTitleLostFrame(const uint8_t* frame) {
    decodeAndApply<TitleChangeRecord, decodeTitleChange, &PartyServices::titleLost>(frame);
}

void registerPartyMessageHandlers() {
    setPacketHandler(0x1182, onPartyResultFrame);
    setPacketHandler(0x1183, onPartyNameFrame);
    setPacketHandler(0x118d, onPartyNoticeFrame);
    setPacketHandler(0x1244, onFriendRemovedFrame);
    setPacketHandler(0x1245, onFriendLineFrame);
    setPacketHandler(0x11c8, onFriendInvitationFrame);
    setPacketHandler(0x11c9, onFriendAddFrame);
    setPacketHandler(0x11cc, onQuestEndFrame);
    setPacketHandler(0x11c6, onTitleGainedFrame);
    setPacketHandler(0x11c7, onTitleLostFrame);
    for (uint16_t op : kPartyForwardOpcodes) setPacketHandler(op, forward);
}

uint16_t partyOptionBits(int flag0, int flag1, int flag2) {
    return static_cast<uint16_t>((flag0 ? 1 : 0) | (flag1 ? 2 : 0) | (flag2 ? 4 : 0));
}

uint16_t packPartyOptions(uint16_t a, uint16_t b, uint16_t c, int d) {
    return static_cast<uint16_t>((a & 7) | ((b & 7) << 3) | ((c & 7) << 6) | (d ? 1u << 9 : 0u));
}

int acknowledgeStub() { return 1; }
