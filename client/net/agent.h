#pragma once
// The client's network agent: the game connection (login server, then game server), the
// relay connection, the receive queue and the dispatch table, and what the send path
// needs per connection (scrambler state, time-outs, keep-alive, the action throttle).
// One global object, s_agent; main thread only.
#include <cstdint>
#include <string>

#include "client/net/packet.h"
#include "client/net/packet_queue.h"
#include "client/net/socket.h"
#include "engine/core/key_material.h"

namespace plat {
struct SecureChannel;
}
struct ItemInstance;

constexpr uint16_t kLoginServerPort = 55661;
constexpr uint16_t kGameServerPort = 54631;
constexpr uint16_t kRelayServerPort = 56621;
constexpr uint16_t kDefaultPortMarker = 0xFFFF;
constexpr uint16_t kDefaultPort = 7045;
constexpr uint32_t kConnectTimeoutSeconds = 20;
constexpr int kDisconnectReasonSize = 128;
constexpr uint32_t kSecureScratchSize = 65535;
constexpr uint32_t kRelayUserDataSize = 3616;

// Texts of the main message table used by the agent.
constexpr int kTextConnectionLost = 12;
constexpr int kTextRelayConnected = 1398;
constexpr int kTextRelayLost = 1399;

// Results of pollConnect.
enum : int { kConnectWaiting = 0, kConnectDone = 1, kConnectFailed = 2, kConnectTimedOut = 3 };

// Ten reply codes, cleared at every dispatch pass; the login and join messages write them.
extern uint32_t s_replyCodes[10];
// Fast-action flag of the join result: the action throttle allows 6 instead of 4.
extern int s_fastAction;

class CAgent {
public:
    CAgent();
    ~CAgent();
    CAgent(const CAgent&) = delete;
    CAgent& operator=(const CAgent&) = delete;

    // ---- Connections ----
    int init(plat::WindowId window, uint32_t keepAlivePeriod);
    int connect(const char* host, uint16_t port, uint32_t timeoutSeconds, uint32_t encryption);
    int pollConnect();
    uint32_t connectSecondsLeft() const;
    void reset();
    void disconnect();
    void closeRelay();
    void closeAll();
    int isDisconnected();
    intptr_t onSocketEvent(plat::SocketHandle socket, uint32_t event);
    int connectRelay(const char* host, uint16_t port, uint16_t relayId);
    void setRelayNames(const char* accountId, const char* characterName);
    int sendRelay(const uint8_t* packet);
    int sendKeepAlive();
    void tickKeepAlive();
    int checkActionRate();
    // 1 when checkActionRate would let a request through now; asks without taking a turn, for
    // a caller whose local change must go out ahead of the request it waits for.
    int actionRateOpen() const;
    void setItemRequestPending(int value);
    int isItemRequestPending();
    // The answer to the walk/run request (0x1129) came: the time it took, in milliseconds,
    // joins the ping average. -1 when no request was waiting for it (a speed change the
    // server made on its own).
    int measurePing();
    const char* getMacText();

    // ---- Frames ----
    int sendPacket(uint8_t* frame, uint32_t length);
    int receive(plat::SocketHandle socket);
    // Queues one frame or the members of a bundle: 1 queued, 0 no room (kept for later),
    // -1 malformed or the connection ended (nothing more of the read may be looked at).
    int stackPacket(const uint8_t* frame);
    int dispatchPackets();
    // The receive path without a socket: the bytes are taken as if read from the game
    // connection (tests, fuzzing, benchmarks).
    int takeReceived(const uint8_t* data, uint32_t count);

    // ---- Requests (login, character, join, general) ----
    int requestServerList();
    // `version` is the client's data version ("version.ini"), which the server checks.
    int sendLogin(const char* accountId, const char* password, const char* serverName, int version, int callerFlag);
    int sendCreateCharacter(uint16_t jobButton, const char* name);
    int sendDeleteCharacter(const char* name);
    int sendSelectCharacter(const char* name);
    int sendCharacterEntry(const uint8_t* entry);
    int sendCharacterEntry(const uint8_t* entry, uint16_t value);
    int sendEnterGame(uint16_t serverSwitch, const char* accountId, const char* characterName);
    int sendJoinReady();
    int requestActorState(uint16_t actorIndex);
    int sendCommand(uint16_t code, uint16_t a0 = 0, uint16_t a1 = 0, uint16_t a2 = 0, uint16_t a3 = 0,
                    uint16_t a4 = 0, uint16_t a5 = 0);
    int sendCommandList(uint16_t code, const uint16_t* values, int count);
    int sendCommandWords(uint16_t code, const uint32_t* values, int count);
    int requestNewCharacterInfo(const uint16_t* ids, int count);
    int requestActorRecords(const uint16_t* ids, int count);
    int requestActorInfo(const uint16_t* ids, int count);
    int requestActorStatusDetails(const uint16_t* idKindPairs, int count);
    int sendLeaveGame(uint16_t kind);
    int sendClientReport(const char* text);
    int sendRawPacket(const uint8_t* frame);

    // ---- World actions (the hero's state comes from s_netServices.hero*) ----
    // destX/destY of -1 (0xFFFF) mean the hero actor's own target point.
    int sendMove(uint16_t destX, uint16_t destY);
    int sendStandPosition(int checkRate);
    int sendAttackTarget(uint16_t targetId, uint8_t mode, uint8_t leftAbility, uint8_t rightAbility);
    int sendUseSkillAtPoint(uint16_t x, uint16_t y, uint16_t skillSlot);
    int sendMoveMode();
    int sendReleaseControlledUnit();
    int sendUseSkillOnSelf(uint16_t skillSlot);
    int sendPositionA();
    int sendStop();
    int sendPositionB();
    int sendSkillSelect(uint16_t skillSlot, uint16_t flag);
    // ---- Commands and answers ----
    int sendMenuOptions(int first, int second);
    int sendMenuCommand();
    int sendToggleA(uint16_t value);
    int sendToggleB(uint16_t value);
    int sendMarkerChoice(uint16_t markerId);
    int sendPopupAnswer();
    int sendTextCommand(uint16_t first, uint16_t second, const char* text);
    int sendPackedChoice(uint16_t value, uint16_t choice);
    int sendChatCommandValue(uint16_t value);
    int sendEnterText(const char* text);
    int sendEnterValue(uint32_t value);
    int sendNameCommand(const char* name);
    int sendGuildMemberCommand(uint16_t code, const uint16_t values[6], const char* memberName);
    int sendPanelChoice(uint16_t value);
    // ---- Friends and invitations ----
    int sendFriendListRequest(const char* name);
    int sendNameInvite(const char* name, int flag, uint8_t byteValue, uint16_t value);
    int sendFriendInviteAnswer(uint16_t answer, const char* name);
    int sendFriendAddedAnswer(const char* name, uint16_t value);
    // ---- Chat and party requests (client/net/messages/chat_requests.cpp) ----
    // 0x1029: the chat input's type 0/1/2 (2, the guild, goes as kind 3) or a shout; 0 when
    // the request would be longer than 154 bytes or the type is not one of the input's.
    int sendChat(const char* text, int chatType, int shout);
    int sendWhisper(const char* targetName, const char* text);          // 0x1029 kind 2
    int sendPartyRequest1046();                                         // 0x1046, no caller
    int requestPartyUpdate();                                           // 0x1048
    int sendPartyInvite(const char* name, int flag0, int flag1, int flag2);  // 0x1049
    int sendPartyInviteAnswer(const char* name, uint16_t answer, int flag0, int flag1, int flag2);  // 0x104a
    int sendPartyLeave();                                               // 0x104b
    int sendPartyMemberCommand(uint16_t value, const char* memberName); // 0x104c
    int sendPartyName(const char* text);                                // 0x104d, no caller
    int sendPartyOptions(uint16_t a, uint16_t b, uint16_t c, int d);    // 0x10b5
    // ---- Points and respawn ----
    int sendStatPointUse(uint16_t stat, uint16_t amount);
    int sendSkillPointUse(uint16_t skill, uint16_t amount, uint16_t targetLevel);  // target level 0: none
    int sendRespawnChoice(uint16_t choice);
    // ---- Field lists: a label's text, a field object's visit and its information ----
    int sendFieldRecordId(uint16_t id);                          // 0x10BD
    int sendFieldObjectVisit(uint16_t index);                    // 0x1093
    int requestFieldObjectInfo(const uint16_t* indexes, int n);  // 0x1097, at most 10
    // ---- Talk and map-object requests (client/net/messages/world_object_requests.cpp) ----
    int sendTargetValue(uint16_t value);                // 0x103F, the actor talked to
    int sendNpcAnswer(uint16_t id, uint16_t answer);    // 0x10AA, a door's action among others
    int sendTargetReached(uint16_t targetId);           // 0x10AE
    int sendNpcOption(uint16_t id, uint16_t option);    // 0x10AF: option at 6, id at 8
    int sendTargetUse(uint16_t targetId);               // 0x10B2
    // ---- NPC dialogue, NPC shop, quest and batch requests (npc_quest_shop_messages.cpp) ----
    int sendNpcChoice(uint16_t npcIndex, uint16_t valueA, uint16_t choice, uint16_t valueB);  // 0x1040
    // 0x1041 and 0x1042 send nothing while m_npcRequestPending is set (system line #158 or
    // #160); a buy sets it to 1, a sell to the frame count (never 0).
    int sendNpcShopBuy(uint16_t valueA, uint16_t valueB, uint16_t entry, uint16_t kind, uint16_t amount,
                       uint16_t priceFlag, int flagBit);
    int sendNpcShopSell(uint16_t valueA, uint16_t valueB, uint16_t bagSlot, uint16_t checksum,
                        uint16_t templateIndex, uint16_t amount, int flagBit);
    int sendQuestJournalAnswer(uint16_t slot, uint16_t questIndex);  // 0x106A
    int sendCarrotShopBuy(uint16_t first, uint16_t second);          // 0x10A5
    int sendIdBatch(const uint16_t* values, int count);              // 0x10B0, 1-32 values
    int sendDeferredReply(uint16_t id);                              // 0x10B4
    // 0x10BC: only when both texts are longer than 4 characters (25 and 101 at most).
    int sendPanel35Text(uint16_t x, uint16_t y, uint16_t value, const char* first, const char* second);
    // ---- Builders the client offers without using them ----
    int sendPair102a(uint16_t first, uint16_t second);
    int sendText10ab(uint16_t value, const char* text);
    int sendBytes10b3(uint8_t first, uint8_t second, uint16_t value);

    // ---- Item requests (client/net/messages/item_requests.cpp) ----
    // One at a time: a gated request returns 0 without sending while the gate is pending,
    // else sets it and sends. Most carry the inventory check word at 6.
    int sendGatedPacket(uint8_t* frame, uint32_t length);
    int sendPickUpItem();                                                  // 0x102c, the selected ground item
    int sendUseItem(uint16_t slot, uint16_t value);                        // 0x102d
    int sendInventoryCheck();                                              // 0x102e
    int sendUseItemOnTarget(uint16_t slot, uint16_t target);               // 0x102f, 0xffff: the player actor
    int sendUseBagItemOnTarget(uint16_t beltIndex, uint16_t target);       // 0x1030
    int requestInventorySync();                                            // 0x1031
    int sendDropItem(uint16_t a, uint16_t b, uint16_t c, uint32_t value);  // 0x1034, the hero's drop slot
    int sendItemMove(uint16_t first, uint16_t second);                     // 0x1035
    int sendUnequip(uint16_t equipIndex);                                  // 0x104e
    int sendSpecialItemUse(uint16_t templateIndex, uint16_t slot, uint16_t target);  // 0x1066
    int sendItemConfirm(uint16_t slot);                                    // 0x1082, not gated
    int sendItemChoice(uint16_t checksum, uint16_t index, uint16_t value); // 0x1098
    int sendSlotList(const uint16_t* values, int count);                   // 0x10ad, 1-32 values
    int sendItemRequestB7(uint16_t first, uint16_t second, uint16_t third);  // third at 6
    int sendItemRequestB8(uint16_t first, uint16_t second);
    int sendItemRequestB9(uint16_t first, uint16_t second);
    int sendItemRequestBB(int flag, uint16_t first, uint32_t second);      // 0x10bb, or 0x10c6 with flag
    int sendItemRequestC9(uint16_t first, uint16_t second, uint16_t third);
    // ---- The item message (client/net/messages/item_message_request.cpp) ----
    // 0x10c7, 80 bytes, gated: slot, the option bit (0/1) and mode (u16 each) from 6, then
    // the text in a 64-byte field, terminated and cut on a character boundary.
    int sendItemMessage(uint16_t slot, uint16_t option, uint16_t mode, const char* text);

    // ---- Guild requests (client/net/messages/guild_requests.cpp) ----
    // Texts go NUL-padded in their fields, terminated and cut on a character boundary.
    int sendGuildFound(const char* guildName, const char* text);              // 0x106D
    int sendGuildWindowOpened(uint16_t value);                                 // 0x106E
    int sendGuildInvite(uint16_t actorIndex);                                  // 0x1070
    int sendGuildInviteAnswer(uint16_t answer, const char* inviter, uint16_t value);  // 0x1071
    int sendGuildNotice(const char* text);                                     // 0x1072
    int sendGuildValue1073(uint16_t value);
    int sendGuildMember1074(const char* member);
    int sendGuildMember1075(const char* member);
    int sendGuildMember1076(const char* member);
    int sendGuildMember1078(const char* member);
    int sendGuildMember1079(const char* member);
    int sendGuildMember108A(const char* member);
    int sendGuildMember108B(const char* member);
    int sendGuildCommand1077();
    int sendGuildCommand107A();
    int sendGuildCommand1096();
    int sendGuildValue1083(uint16_t value);
    int sendGuildValue1087(uint16_t value);
    int sendGuildMark(const uint8_t mark[16]);                                 // 0x1088
    int requestGuildInfo(uint32_t value);                                      // 0x108C
    int sendGuildValue109C(uint16_t value);
    int sendGuildValue10A9(uint32_t value);
    int requestGuildTimetable(uint16_t block);                                 // 0x1084
    int sendGuildTimetableEntry(uint16_t block, uint16_t row);                 // 0x1085
    int sendGuildTimetableClose();                                             // 0x1086

    // ---- Second storage list, personal shops, inventory value (storage2_messages.cpp,
    // personal_shop_messages.cpp) ----
    // 0x107B, 0x107C and 0x1081 send nothing while bit 0x40 of the hero's pending flags is
    // up and raise it when they send; 0x107D only waits for it.
    int sendStorage2Open();                                                          // 0x107B
    int sendStorage2Move(uint16_t first, uint16_t second, uint16_t third, uint32_t check);  // 0x107C
    int sendStorage2Refresh();                                                       // 0x107D
    int sendStorage2Confirm(uint16_t listValue, uint16_t panelValue, uint32_t check);  // 0x1081
    int sendPersonalShopClose();                                                     // 0x108D
    // 0x108F, the owner lists a bag item at the price given; the price limit (kShopPriceLimit)
    // is listPersonalShopItem's, the one caller.
    int sendPersonalShopListItem(uint16_t shopId, uint16_t bagSlot, uint16_t targetRow, uint32_t price,
                                 uint8_t currencyFlag);
    int sendPersonalShopItemDrop(uint16_t grabbedRow, uint16_t shopId);              // 0x1090
    // 0x1091: open state 1 opens, 0 stops; the title goes whole characters only, at most 59 bytes.
    int sendPersonalShopSettings(uint16_t shopId, uint16_t colour, int optionA, int optionB, int openState,
                                 uint16_t signIndex, const char* title);
    // 0x1092, a visitor buys a row.
    int sendPersonalShopBuy(uint16_t shopId, uint16_t row, const ItemInstance& item, uint32_t price,
                            uint8_t currencyFlag);
    int sendPersonalShopItemMove(uint16_t shopId, uint16_t grabbedRow, uint16_t targetRow);  // 0x1094
    int sendPersonalShopClose(uint16_t shopId);                                      // 0x1095, the owner leaves
    int sendInventoryValue(uint32_t value);                                          // 0x10BA
    // ---- Costume requests (client/net/messages/costume_messages.cpp); not gated ----
    int sendByteOption(uint8_t value);            // 0x10CA: the job whose costume list is wanted
    int sendCostumeBuy(uint16_t item);            // 0x10CB: an item template of the list
    int sendInventoryOpened();                    // 0x10CC: the server answers with the bag
    int sendSlotFlag(uint8_t slot, uint8_t flag); // 0x10CD: bag slot (255 take off), worn index
    // ---- Trade and storage requests (client/net/messages/trade_storage_requests.cpp) ----
    // Names go NUL-padded in their 18-byte fields, at most 17 bytes cut on a character
    // boundary; padding is zero. check is cWarehouse::checksum at the moment of sending.
    int sendTradeInvite(const char* name, uint16_t value);                   // 0x1050
    int sendTradeRequestAnswer(const char* name, uint16_t answer);           // 0x1051
    int sendTradeCancel();                                                   // 0x1052
    int sendTradeAddItem(uint16_t bagSlot, uint16_t count);                  // 0x1053
    int sendTradeSlotClick(uint16_t tradeSlot);                              // 0x1054
    int sendTradeGold(uint32_t gold);                                        // 0x1055
    int sendTradeAccept();                                                   // 0x1056
    int sendTradeConfirm(uint32_t check);                                    // 0x1057
    int sendTradeSetCount(uint16_t tradeSlot, uint16_t bagSlot, uint16_t count);  // 0x1058
    int sendStorageDepositItem(uint16_t session, uint16_t fromSlot, uint16_t storageSlot, uint32_t check);  // 0x105D
    int sendStorageDepositGold(uint16_t session, uint32_t amount, uint32_t check);                        // 0x105E
    int sendStorageTake(uint16_t session, uint16_t toSlot, uint16_t storageSlot, uint32_t check);          // 0x105F
    int sendStorageWithdrawGold(uint16_t session, uint32_t amount, uint32_t check);                       // 0x1060
    int sendStorageSwapSlots(uint16_t session, uint16_t first, uint16_t second, uint32_t check);          // 0x1061
    int sendStorageSwapBagSlots(uint16_t session, uint16_t first, uint16_t second, uint32_t check);       // 0x1062
    int sendStorageConfirm(uint16_t session, uint32_t check);                                              // 0x1063
    int sendStorageClose();                                                                                // 0x1064

    // ---- State the handlers and modes read ----
    int m_itemRequestPending = 0;
    uint32_t m_itemRequestTime = 0;
    int m_npcRequestPending = 0;
    int m_lastSkillSelectFrame = 0;  // the frame after the last 0x1043; 0 none waits
    uint32_t m_keepAlivePeriod = 30;
    uint32_t m_lastKeepAlive = 0;
    cSOCKET m_socket;
    cSOCKET m_relaySocket;
    CPacketQueue m_queue;
    uint8_t m_receivedThisPass[kHandlerCount] = {};
    int m_connectionOpen = 0;
    int m_keepAliveRunning = 0;
    int m_relayUp = 0;
    uint16_t m_encryption = 0;
    int m_handshakePending = 0;
    int m_awaitingSecureAnswer = 0;
    uint32_t m_lastSendTime = 0;
    uint32_t m_throttleStart = 0;
    uint16_t m_throttleCount = 0;
    uint16_t m_awaitingAnswer = 0;
    uint16_t m_relayId = 0;
    char m_accountId[20] = {};
    char m_characterName[18] = {};
    uint32_t m_connectTimeout = 0;
    uint32_t m_connectStart = 0;
    int m_isEventDisconnect = 0;
    char m_disconnectReason[kDisconnectReasonSize] = {};
    // Scrambler state: set by the welcome and key messages, used by the send path.
    uint16_t m_checkSeed = 0;
    uint32_t m_sendSequence = 0;
    uint8_t m_keyRow[kPacketKeyRowSize] = {};
    uint32_t m_keyNumber = 0;
    std::string m_macText;
    char m_runDigits[12] = {};
    plat::SecureChannel* m_secure = nullptr;
    uint8_t* m_outputScratch = nullptr;  // kSecureScratchSize bytes each, encrypted mode only
    uint8_t* m_inputScratch = nullptr;
    // Frames waiting for room in the queue (kept in the socket's buffer meanwhile).
    int m_gameBacklog = 0;
    int m_relayBacklog = 0;
    // The round trip of the walk/run request: whether one waits for its answer, when it was
    // sent, the times measured and their average (each new time weighs a quarter).
    int m_pingWaiting = 0;
    uint32_t m_pingSentAt = 0;
    int m_pingSamples = 0;
    uint32_t m_pingAverage = 0;

private:
    int frameReceived(cSOCKET& socket, bool relay);
    int frameRecords();
    int receiveHandshake();
    void protocolError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void loseConnection(const char* logText);
    int stackSecureAnswer(const uint8_t* frame);
    bool handleRelayMessage(const uint8_t* frame);
    int sendFrame(cSOCKET& socket, const uint8_t* frame, uint32_t length);
    void makeRunDigits();
    bool heroCellBlocked() const;
    int sendHeroPosition(uint16_t opcode);
    void fillSeedAndCheck(uint8_t* seedAt, uint8_t* checkAt);
};

extern CAgent s_agent;

// Tests: the agent back to its start state (connections closed, queue and scrambler
// state cleared, encryption off), the reply codes and the fast-action flag cleared.
void resetAgent();

// The dispatch table.
void registerPacketHandlers();
void setPacketHandler(uint16_t opcode, PacketHandler handler);
PacketHandler packetHandler(uint16_t opcode);
// Frames of known numbers that arrived while their handler was not yet registered.
uint32_t unhandledFrameCount(uint16_t opcode);
// Frames of numbers the client does not know, logged and skipped.
uint32_t unknownFrameCount();
