#pragma once
// The server messages that end on the HUD's text surfaces: the server notice by display
// kind (0x11ba), the notice by code (0x11cf), the item notices (0x124c, 0x1253) and the
// boost timer (0x1268).
#include <cstddef>
#include <cstdint>

constexpr int kItemNoticeRecordSize = 22;  // an item up to its flags

void onServerNoticeByKind(const uint8_t* frame);  // 0x11ba
void onNoticeByCode(const uint8_t* frame);        // 0x11cf
void onItemBanner(const uint8_t* frame);          // 0x124c
void onItemNotices(const uint8_t* frame);         // 0x1253
void onBoostTimer(const uint8_t* frame);          // 0x1268

// The text a notice code shows (null: none, or the table does not have it). For code 59
// the message's own text stands in its place.
const char* noticeCodeText(uint16_t code, const char* ownText);
// The line an item notice record (22 bytes) shows.
void formatItemNotice(char* out, size_t size, const uint8_t* record);

// Puts the handlers into the agent's table (the client's own handlers, after the network's).
void registerNoticeHandlers();
