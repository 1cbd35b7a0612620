/*
 * Connects the network layer to the hero by filling the user data entries of the shared service
 * table with functions that act on the global hero. Relay records, friend bitmaps and status
 * changes arrive through them, and the login fields are read back the same way. Friend changes
 * also write a line to the field log.
 */
#include "client/field/field_messages.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/hero/hero.h"
#include "client/hero/net_links.h"
#include "client/net/messages/friend_messages.h"
#include "client/net/net_services.h"

namespace {

constexpr int kTextFriendOffline = 375;
constexpr int kTextFriendOnline = 376;
constexpr int kTextFriendNotice = 1318;
constexpr uint32_t kFriendLineColour = 0xffffff;

// The hero's friend list is updated before the line is logged; unknown kinds are ignored.
void onFriendStatusRecord(const FriendStatusRecord& r) {
    switch (r.kind) {
    case kFriendWentOffline:
        s_hero.setFriendOffline(r.name);
        fieldLog(fieldText(kTextFriendOffline, "s", r.name), kFriendLineColour);
        break;
    case kFriendCameOnline: {
        s_hero.setFriendOnline(r.name, r.value);
        const char* map = getMapName(r.map);
        // The online state is set either way; the line is left out when the map has no name.
        if (map && map[0]) fieldLog(fieldText(kTextFriendOnline, "ss", r.name, map), kFriendLineColour);
        break;
    }
    case kFriendNotice:
        fieldLog(fieldText(kTextFriendNotice, "s", r.name), kFriendLineColour);
        break;
    default:
        break;
    }
}

}  // namespace

void installUserDataNetServices() {
    NetServices& sv = s_netServices;
    sv.relayLoginFields = [](uint32_t* checksum, uint16_t* guildId, uint16_t* guildIndex) {
        // A record that yields no checksum is reported as 0, so the output is set in either case.
        if (!s_hero.m_userData.checksum(checksum)) *checksum = 0;
        *guildId = s_hero.m_guildId;
        // The relay finds the hero in the list in the server's own order.
        *guildIndex = s_hero.findGuildMemberIndex();
    };
    sv.applyRelayUserData = [](const uint8_t* data, uint32_t size) {
        // A record that is too short is dropped whole, before any of it is applied.
        if (size < kUserDataRelaySize) return;
        s_hero.applyRelayUserData(data);
        // The record brings its own friends and groups: an open friend list shows them now.
        if (s_panelHooks.refreshFriendList) s_panelHooks.refreshFriendList();
    };
    sv.setRelayId = [](uint16_t relayId) { s_hero.m_relayId = relayId; };
    sv.checkQuickSlots = [] { s_hero.checkAbilitiesAfterRelay(); };
    sv.setFriendsOnline = [](const uint8_t* bitmap, uint32_t bytes) { s_hero.applyFriendOnlineBits(bitmap, bytes); };
    sv.friendStatus = onFriendStatusRecord;
}
