#pragma once
// Talking to NPCs, buying from and selling to an NPC shop, deliveries into the bag and the
// hero's quest slots: the server's messages decoded into plain records (values as sent,
// counts cut to what the frame and the client's tables hold), and what they do above the
// network through s_npcQuestShopServices. The shop's buy and sell requests are locked by
// CAgent::m_npcRequestPending until one of 0x1160-0x1163 answers.
#include <cstdint>

#include "client/data/item_model.h"

constexpr int kNpcDialogTextBytes = 2048;   // the main text, at most 2047 characters
constexpr int kNpcChoiceLineBytes = 256;    // a choice line with its number, at most 255
constexpr int kNpcChoiceMax = 16;           // lines the dialogue box keeps
constexpr int kNpcShopHeaderBytes = 56;     // 0x115F's rows start here
constexpr int kNpcShopRowMax = (0xffff - kNpcShopHeaderBytes) / kItemInstanceSize;
constexpr int kNpcShopTemplateMax = 32;     // 0x1282
constexpr int kNpcDeliveryMax = (0xffff - 26) / kItemInstanceSize;
constexpr int kFlyingEffectMax = (0xffff - 16) / 16;
constexpr int kHeroQuestSlots = 6;
constexpr int kIdBatchMax = 32;             // 0x10B0

// 0x10BC goes out only when each of its two texts is longer than 4 bytes; the form that
// fills it asks the same question to tell the player why nothing was sent.
bool itemTextsLongEnough(const char* first, const char* second);

// 0x115C.
struct NpcDialogRecord {
    uint16_t npcIndex = 0;
    uint16_t valueB = 0;     // +8, sent back at +12 of 0x1040
    uint16_t announced = 0;  // the choice count as sent
    uint16_t valueA = 0;     // +12, sent back at +8 of 0x1040
    uint16_t kind = 0;
    uint16_t choiceCount = 0;  // choices whose text ends inside the frame, at most kNpcChoiceMax
    char text[kNpcDialogTextBytes] = {};
    char choices[kNpcChoiceMax][kNpcChoiceLineBytes] = {};  // "<b>%d<b>) %s"
};

// 0x115F: the shop's terms and its rows (price in the u32 at offset 0 of each item).
struct NpcShopRecord {
    uint16_t valueA = 0, valueB = 0;
    uint16_t countWord = 0;     // bits 0-14 count, bit 15 second currency
    uint16_t priceWord = 0;     // bit 0 formula price, bits 1-15 factor
    uint16_t sellValue = 0;
    uint16_t kept = 0;          // +16
    uint16_t currencyTemplate = 0xffff;
    uint16_t flagsWord = 0;     // bit 0 view-only, bit 1 request flag
    uint8_t keptBytes[32] = {};
    uint16_t rowCount = 0;      // rows wholly inside the frame
    ItemInstance rows[kNpcShopRowMax];

    uint16_t announced() const { return countWord & 0x7fff; }
    bool secondCurrency() const { return (countWord & 0x8000) != 0; }
};

// 0x1282.
struct NpcShopTemplatesRecord {
    uint16_t announced = 0;
    uint16_t count = 0;  // at most 32 and inside the frame
    uint16_t templates[kNpcShopTemplateMax] = {};
};

// 0x1160: a purchase delivered.
struct NpcDeliveryRecord {
    uint32_t unitPrice = 0;
    uint8_t flags = 0;         // bit 0 delivery effect, bit 1 second currency
    uint16_t currency = 0xffff;
    uint32_t balance = 0;
    uint16_t announced = 0;
    uint16_t count = 0;        // items wholly inside the frame
    ItemInstance items[kNpcDeliveryMax];
};

// 0x1161: a purchase refused or settled.
struct NpcBuyResultRecord {
    uint32_t gold = 0;
    uint16_t code = 0;
};

// 0x1162: a sale settled.
struct NpcSaleRecord {
    uint16_t bagSlot = 0;
    uint16_t count = 0;
    uint32_t price = 0;
    uint32_t gold = 0;
};

// 0x11A0.
struct QuestWordsRecord {
    uint32_t words[kHeroQuestSlots] = {};
};

// 0x11B8.
struct FlyingEffectEntry {
    uint16_t actor = 0;
    int32_t x = 0, y = 0;
};
struct FlyingEffectRecord {
    uint16_t announced = 0;
    uint16_t mode = 0;
    uint16_t count = 0;
    FlyingEffectEntry entries[kFlyingEffectMax];
};

// 0x11BD.
struct QuestSlotRecord {
    uint16_t slot = 0;   // the low 4 bits of +6
    uint32_t word = 0;
    uint16_t value = 0;
};

bool decodeNpcDialog(const uint8_t* frame, NpcDialogRecord& out);               // 0x115C
bool decodeNpcNotice(const uint8_t* frame, uint16_t& code);                     // 0x115D
bool decodeNpcShop(const uint8_t* frame, NpcShopRecord& out);                   // 0x115F
bool decodeNpcShopTemplates(const uint8_t* frame, NpcShopTemplatesRecord& out); // 0x1282
bool decodeNpcDelivery(const uint8_t* frame, NpcDeliveryRecord& out);           // 0x1160
bool decodeNpcBuyResult(const uint8_t* frame, NpcBuyResultRecord& out);         // 0x1161
bool decodeNpcSale(const uint8_t* frame, NpcSaleRecord& out);                   // 0x1162
bool decodeNpcShopResult(const uint8_t* frame, uint16_t& code);                 // 0x1163
bool decodeQuestWords(const uint8_t* frame, QuestWordsRecord& out);             // 0x11A0
bool decodeFlyingEffects(const uint8_t* frame, FlyingEffectRecord& out);        // 0x11B8
bool decodeQuestSlot(const uint8_t* frame, QuestSlotRecord& out);               // 0x11BD

// What the messages do above the network: the dialogue box, the NPC shop, the hero's bag,
// gold and quests. Filled by installNpcShop (client/panels) and tests; an empty entry skips
// its step. The shop lock is cleared by the handlers themselves.
struct NpcQuestShopServices {
    void (*dialog)(const NpcDialogRecord&) = nullptr;
    void (*dialogNotice)(uint16_t code) = nullptr;
    void (*closeDialog)() = nullptr;
    void (*openShop)(const NpcShopRecord&) = nullptr;
    void (*openShopTemplates)(const NpcShopTemplatesRecord&) = nullptr;
    void (*delivered)(const NpcDeliveryRecord&) = nullptr;
    void (*buyResult)(const NpcBuyResultRecord&) = nullptr;
    void (*sold)(const NpcSaleRecord&) = nullptr;
    void (*shopResult)(uint16_t code) = nullptr;
    void (*questWords)(const QuestWordsRecord&) = nullptr;
    void (*flyingEffects)(const FlyingEffectRecord&) = nullptr;
    void (*questSlot)(const QuestSlotRecord&) = nullptr;
};
extern NpcQuestShopServices s_npcQuestShopServices;
void resetNpcQuestShopServices();

void registerNpcQuestShopMessageHandlers();
