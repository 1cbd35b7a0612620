/*
 * Turns server frames into text on the banner, the log, a message box or the centre of the screen.
 * registerNoticeHandlers binds each handler to its packet code; a handler then checks the frame's
 * length, reads its fields from byte 6 on, builds the text in a stack buffer and hands it to a
 * display function. The length check comes first because the later reads and length subtractions
 * rely on it. Some frames also change shared state: the notice by code touches the hero's flags
 * and the map-marker cooldown, and the boost timer writes s_boostSeconds.
 */
#include "client/hud/notice_messages.h"

#include <cstring>

#include "client/data/item_model.h"
#include "client/data/item_names.h"
#include "client/data/text_table.h"
#include "client/field/center_notice.h"
#include "client/field/field_messages.h"
#include "client/field/map_markers.h"
#include "client/hud/notice_banner.h"
#include "client/hud/server_notice.h"
#include "client/hud/system_log.h"
#include "client/net/agent.h"
#include "client/net/messages/frame_reading.h"
#include "client/net/packet.h"
#include "client/state/boost_seconds.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/byte_order.h"

namespace {

constexpr int kNoticeTextSize = 256;
constexpr int kItemNoticeSize = 512;
constexpr uint32_t kNoticeColour = 0xf7dfef;
constexpr int kBannerSeconds = 30;
constexpr int kSecondTextTable = 1;
constexpr int kTextItemBanner = 1106, kTextItemNotice = 1111, kTextBoostBanner = 1275;
constexpr uint16_t kCodeNothing = 31, kCodeOwnText = 59, kCodeClearsPending = 71;
constexpr uint16_t kFirstUnshownCode = 9999, kCodeArmsA = 10000, kCodeArmsB = 10001;
constexpr uint16_t kStateNoticeArmed = kHeroObjectNoticeSeen;
constexpr uint32_t kPendingNoticeBit = 0x20;
constexpr uint32_t kItemNoticeMax = 0xFFFF;  // the frame itself is the bound

// Codes whose text is a message of the main table; every other code below 9999 takes
// entry `code` of the second table.
struct CodeText {
    uint16_t code;
    uint16_t message;
};
constexpr CodeText kCodeTexts[] = {
    {55, 999},   {56, 1000},  {57, 1152},  {58, 1153},  {60, 1205},  {61, 1206},  {62, 1207},  {63, 1299},
    {64, 1233},  {65, 1234},  {66, 1301},  {67, 1400},  {68, 1410},  {69, 1415},  {70, 1414},  {71, 1490},
    {73, 1594},  {75, 1668},  {76, 1669},  {77, 1572},  {78, 1577},  {79, 1578},  {81, 1580},  {82, 1581},
    {83, 1589},  {84, 1591},  {85, 1592},  {86, 1593},  {87, 1595},  {88, 1666},  {89, 1670},  {90, 1658},
    {91, 1672},  {92, 1692},  {93, 1695},  {94, 1723},  {95, 1742},  {96, 150},   {97, 1743},  {100, 1794},
    {101, 1798}, {102, 1807}, {103, 271},  {104, 1897}, {105, 1898}, {106, 1950}, {107, 1949}, {108, 1948},
    {109, 1951}, {110, 1962}, {111, 1964}, {112, 1965}, {113, 1986}, {114, 2000}, {115, 2001}, {116, 2002},
    {117, 2003}, {118, 2066}, {119, 2069}, {120, 2067}, {121, 2070}, {122, 398},
};

// How a notice by code is shown.
enum : uint16_t { kDisplayLine = 0, kDisplayLineToo = 1, kDisplayBanner = 2, kDisplayBox = 3, kDisplayCentre = 4 };

// Blink 1 leaves the banner out for 16 of every 256 frames; the two -1 values ask for an opaque
// bar and the font's own line spacing. There is one banner record, so a second call replaces a
// banner that is still showing.
void banner(const char* text) { showNoticeBanner(text, kBannerSeconds, 1, -1, -1); }

}  // namespace

// The caller must test for null before showing the result. For code 59 the result is ownText
// itself, so it lives only as long as the caller's buffer. Code 55 gives message 999, while 72,
// which is absent from kCodeTexts, gives entry 72 of the second table.
const char* noticeCodeText(uint16_t code, const char* ownText) {
    if (code == kCodeNothing || code >= kFirstUnshownCode) return nullptr;
    if (code == kCodeOwnText) return ownText;
    for (const CodeText& c : kCodeTexts)
        if (c.code == code) return messageText(c.message);
    return tableText(kSecondTextTable, code);
}

void formatItemNotice(char* out, size_t size, const uint8_t* record) {
    ItemInstance item;
    // The record covers just 22 bytes of the item, so clearing first keeps stack garbage out of
    // whatever lies beyond them.
    item.clear();
    std::memcpy(item.b, record, kItemNoticeRecordSize);
    formatMessage(out, size, kTextItemNotice, "s", fieldItemName(item));
}

void onServerNoticeByKind(const uint8_t* frame) {
    if (!frameHolds(frame, 12, "server notice")) return;
    char text[kNoticeTextSize];
    // The subtraction is unsigned: a length below 12 would wrap to a huge count, so the check
    // above has to stay ahead of it.
    copyFieldText(text, sizeof text, frame + 12, packetLength(frame) - 12u);
    showServerNotice(text, readU16LE(frame + 6), 0, kNoticeDefaultColour, readU16LE(frame + 8),
                     readU16LE(frame + 10));
}

void onNoticeByCode(const uint8_t* frame) {
    if (!frameHolds(frame, 10, "notice by code")) return;
    const uint16_t code = readU16LE(frame + 6);
    const uint16_t display = readU16LE(frame + 8);
    // Reset before the code is looked at, so even a notice that shows no text ends the cooldown.
    s_mapMarkers.cooldown = 0;
    if (code == kCodeArmsA || code == kCodeArmsB) {
        s_hero.m_stateBits |= kStateNoticeArmed;
        return;
    }
    char own[kNoticeTextSize];
    copyFieldText(own, sizeof own, frame + 10, packetLength(frame) - 10u);
    const char* text = noticeCodeText(code, own);
    // Done before the null test below, so the bit is cleared even when the table has no text for
    // code 71.
    if (code == kCodeClearsPending) s_hero.m_pendingFlags &= ~kPendingNoticeBit;
    // Code 102 would also set one of the hero's ten skill-group values to 16; which one is not
    // known, so it sets none.
    if (!text) return;
    // A display value above 4 shows nothing, but the state changed above stays changed. With code
    // 59 the text points into own, which ends with this handler; the banner takes its own copy.
    switch (display) {
        case kDisplayLine:
        case kDisplayLineToo: printSystemMessage(kNoticeColour, "%s", text); break;
        case kDisplayBanner: banner(text); break;
        case kDisplayBox: openNoticeBox("", text, -1); break;
        case kDisplayCentre: showCenterNotice(text); break;
        default: break;
    }
}

void onItemBanner(const uint8_t* frame) {
    if (!frameHolds(frame, 8, "item banner")) return;
    ItemInstance item;
    item.clear();
    item.setTemplateIndex(readU16LE(frame + 6));
    char text[kNoticeTextSize];
    formatMessage(text, sizeof text, kTextItemBanner, "s", fieldItemName(item));
    banner(text);
}

void onItemNotices(const uint8_t* frame) {
    if (!frameHolds(frame, 8, "item notices")) return;
    // The loop runs on what entriesInFrame returns, not on the raw count at byte 6. Records start
    // at byte 8, so record 2 begins at 8 + 22 * 2 = 52.
    const uint32_t n =
        entriesInFrame(frame, 8, kItemNoticeRecordSize, readU16LE(frame + 6), kItemNoticeMax, "item notices");
    char text[kItemNoticeSize];
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* record = frame + 8 + kItemNoticeRecordSize * i;
        formatItemNotice(text, sizeof text, record);
        ItemInstance item;
        item.clear();
        std::memcpy(item.b, record, kItemNoticeRecordSize);
        showServerNotice(text, kNoticeItemLine, 0, static_cast<int>(getItemNameColor(item)), kBannerSeconds, 1);
    }
}

void onBoostTimer(const uint8_t* frame) {
    if (!frameHolds(frame, 10, "boost timer")) return;
    // A timer other than 0 or 1 stores no seconds, yet its banner is still shown.
    const uint16_t timer = readU16LE(frame + 6);
    // The server counts its timers the other way round: its timer 0 is the 400 % boost.
    if (timer == 0) s_boostSeconds[kBoost400] = readU16LE(frame + 8);
    else if (timer == 1) s_boostSeconds[kBoost200] = readU16LE(frame + 8);
    char own[kNoticeTextSize];
    copyFieldText(own, sizeof own, frame + 10, packetLength(frame) - 10u);
    char text[kNoticeTextSize];
    formatMessage(text, sizeof text, kTextBoostBanner, "s", own);
    banner(text);
}

void registerNoticeHandlers() {
    setPacketHandler(0x11ba, onServerNoticeByKind);
    setPacketHandler(0x11cf, onNoticeByCode);
    setPacketHandler(0x124c, onItemBanner);
    setPacketHandler(0x1253, onItemNotices);
    setPacketHandler(0x1268, onBoostTimer);
}
