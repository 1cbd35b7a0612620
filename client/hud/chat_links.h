#pragma once
// What the HUD does with the talking messages (client/net/messages/chat_messages.h):
// chat lines and whisper results into the chat pane, the server's banner line, and an item
// shown in the chat as a chat-pane notice.
#include <cstddef>

struct ChatItemRecord;

constexpr int kChatItemNoticeSize = 512;

// The notice line of an item shown in the chat and its colour (0xBBGGRR).
void formatChatItemNotice(char* out, size_t size, const ChatItemRecord& shown, int* colour);

// Fills s_chatServices; the start-up calls it with the other HUD installs.
void installChatLinks();
