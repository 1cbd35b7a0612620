#pragma once
// What the hero does with the party, friend, quest-end and title messages
// (client/net/messages/party_messages.h): notices and system lines by code, the friend list
// kept in step with the server, and the pending friend invitation.
#include <cstdint>

// Box answers of the friend invitation: accept, refuse.
constexpr int kAnswerFriendInviteAccept = 1023;
constexpr int kAnswerFriendInviteRefuse = 1024;

// The message-table text each party result code (0x1182) shows as a notice; 0 none.
int partyResultText(uint16_t code);

// The invitation box's answer (1023 accepts, 1024 refuses) goes to the server with the
// inviter's name; 1 when an invitation was pending and answered.
int answerFriendInvitation(int answerId);
// The name of the pending invitation ("" when none).
const char* pendingFriendInviter();

// Fills s_partyServices; installWorldNetServices calls it.
void installPartyLinks();
