#pragma once
// What the two guild message files share: a text field read inside the frame, and the
// handler shape (decode, then the record to its s_guildServices entry).
#include <cstdint>

#include "client/net/messages/guild_messages.h"

// The text of a field of fieldBytes at `at`, cut at the frame's end; empty when the field
// starts past it. Always terminated, cut on a character boundary.
void copyGuildText(char* out, int outSize, const uint8_t* frame, uint32_t at, uint32_t fieldBytes);

template <typename Record, bool (*Decode)(const uint8_t*, Record&), void (*GuildServices::*Entry)(const Record&)>
void handleGuildRecord(const uint8_t* frame) {
    Record r;
    if (Decode(frame, r) && s_guildServices.*Entry) (s_guildServices.*Entry)(r);
}

void registerGuildStorageMessageHandlers();
