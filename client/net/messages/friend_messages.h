#pragma once
// The game server's word on a friend (0x11b7): gone offline, come online on a map, or the
// third notice, decoded into a plain record (values as sent). The hero's friend list and
// the system lines are the hero's (s_netServices.friendStatus).
#include <cstdint>

enum : uint16_t { kFriendWentOffline = 0, kFriendCameOnline = 1, kFriendNotice = 2 };

struct FriendStatusRecord {
    uint16_t kind = 0;
    uint16_t map = 0;
    uint16_t value = 0;  // online: the friend's job
    char name[18] = {};  // terminated, cut on a character boundary
};

// False (with a log line) for a frame without the name's first byte; a name field cut short
// by the frame's end keeps what the frame holds.
bool decodeFriendStatus(const uint8_t* frame, FriendStatusRecord& out);
void onFriendStatus(const uint8_t* frame);  // 0x11b7
void registerFriendMessageHandlers();
