/*
 * Takes a typed '@' line apart and carries it out. runChatCommand cuts off the first word,
 * compares it with the command words and passes the rest of the text, or null, to one handler. A
 * handler checks rank, ranges and lengths, then sends through the agent, the relay or a panel
 * hook, or opens a yes/no box. For the boxes, the guild notice and fee wait in the two pending
 * variables until an answer comes. Most refusals still count as handled, so a mistyped command
 * does not appear as chat.
 */
#include "client/hud/chat_commands.h"

#include <cstdio>
#include <cstring>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/open_panel.h"
#include "client/hero/mini_pet.h"
#include "client/hero/relay_senders.h"
#include "client/hud/chat_input.h"
#include "client/hud/chat_input_links.h"
#include "client/net/agent.h"
#include "client/net/messages/party_messages.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/state/view_switches.h"
#include "engine/core/strings.h"
#include "engine/core/tokenizer.h"
#include "engine/ui/text.h"

// Filled by guildNotice with at most 253 bytes over a zeroed buffer, so a terminator always
// follows the text.
char s_pendingGuildNotice[256] = "";
uint16_t s_pendingGuildFee = 0;
int s_panel25Choice = 0;
int s_shownFriendGroup = 0;

void resetChatCommandChoices() {
    s_panel25Choice = 0;
    s_shownFriendGroup = 0;
}

namespace {

constexpr int kCommandWordSize = 64;
constexpr int kGuildMasterRank = 6, kGuildOfficerRank = 4;
constexpr int kOperatorPrivilege = 4;

enum : int {
    kTextReport = 338, kTextReportRunning = 339, kTextReportStarted = 340,
    kTextStorageSplit = 1561, kTextStorageLimit = 1562, kTextStorageRight = 1563,
    kTextStorageLimitUse = 1565, kTextStorageRightUse = 1566, kTextStorageSplitUse = 1567,
    kTextGuildNotice = 486, kTextGuildFee = 487, kTextNoticeNotAllowed = 498, kTextNoticeLength = 499,
    kTextFeeNotAllowed = 504, kTextFeeAsk = 505, kTextNoticeAsk = 794,
    kTextGroupName = 1388, kTextPartyValue = 1477, kTextPartyNotice = 238, kTextPartyNoticeUse = 239,
    kTextPetName = 1735, kTextUnitName = 920, kTextBadName = 919, kTextNameQuery = 1042,
};

enum : uint16_t { kCommandStorageRight = 14, kCommandStorageLimit = 15, kCommandStorageSplit = 16 };

constexpr int kStorageSections = 5;
// Fits a signed 32-bit number and goes out as two 16-bit halves, see guildStorageLimit.
constexpr int32_t kStorageAmountMax = 2'000'000'000;
constexpr int kNoticeMax = 253;
constexpr int kPartyNoticeMin = 4, kPartyNoticeMax = 61;
constexpr int kPartyValueMin = 1, kPartyValueMax = 1000;
constexpr int kUnitNameMax = 9;  // what 0x109e carries
constexpr int kQueryNameMin = 4, kQueryNameMax = 17;
constexpr int kGroupNameMax = 17;

// A command whose table text is missing or empty matches nothing, so a gap in the table switches
// that command off instead of letting an empty word start it.
bool isCommand(const char* word, int number) {
    const char* t = messageText(number);
    return t && t[0] && compareTextNoCase(word, t) == 0;
}

// A missing table text is shown as an empty notice, and without a player actor nothing is shown.
void notice(int number) {
    const char* t = messageText(number);
    if (s_pPlayerActor) s_pPlayerActor->showNotice(t ? t : "");
}

void noticeWithCount(int number, int count) {
    char text[256];
    formatMessage(text, sizeof text, number, "d", count);
    if (s_pPlayerActor) s_pPlayerActor->showNotice(text);
}

void okBox(int number) { s_messageBox.open("", messageText(number), boxCaption(kCaptionOk)); }

// 0xffff is the guild id of a hero without a guild.
bool inGuild() { return s_hero.m_guildId != 0xffff; }

// Index, blank, name: the one-digit index of the pet and companion commands.
bool readIndexAndName(const char* args, int& index, const char*& name) {
    // The tests run left to right, so an empty text stops at the digit test before the second byte
    // is read. "3 Rex" gives index 3 and name "Rex"; "12 Rex" is refused because a blank must
    // follow the first digit.
    if (!args || args[0] < '0' || args[0] > '9' || args[1] != ' ') return false;
    index = args[0] - '0';
    name = args + 2;
    return true;
}

// Counts bytes, not characters: a name of double-byte characters reaches the limit of 9 after four
// of them.
bool unitNameFits(const char* name) {
    const size_t n = std::strlen(name);
    return n >= 1 && n <= static_cast<size_t>(kUnitNameMax);
}

// Reads four sizes that together must use up the guild's limit exactly. With a limit of 10, "4 3 2
// 1" is sent, while "4 3 2" reads the missing size as 0, adds up to 9 and is refused with a notice
// that names the limit.
int guildStorageSplit(const char* args) {
    int32_t v[4];
    int32_t sum = 0;
    bool negative = false;
    for (int32_t& x : v) {
        x = readChatNumber(&args);
        sum += x < 0 ? 0 : x;
        negative = negative || x < 0;
    }
    const int usable = g_guild.m_wLimit5;
    // A negative size counts as none in the sum but would go out as a huge one: it is refused
    // as a sum that does not fit.
    if (s_hero.m_guildId == 0xffff || s_hero.m_guildRank != kGuildMasterRank || sum != usable || negative) {
        noticeWithCount(kTextStorageSplitUse, usable);
        return 1;
    }
    s_agent.sendCommand(kCommandStorageSplit, static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]),
                        static_cast<uint16_t>(v[2]), static_cast<uint16_t>(v[3]));
    return 1;
}

int guildStorageLimit(const char* args) {
    const int32_t section = readChatNumber(&args);
    const int32_t amount = readChatNumber(&args);
    if (section < 0 || section >= kStorageSections || amount < 0 || amount > kStorageAmountMax) {
        notice(kTextStorageLimitUse);
        return 1;
    }
    // The amount is cut into its high and low 16 bits: 100000 goes out as 1 and 34464, since 1 *
    // 65536 + 34464 is 100000.
    const uint32_t a = static_cast<uint32_t>(amount);
    s_agent.sendCommand(kCommandStorageLimit, static_cast<uint16_t>(section), static_cast<uint16_t>(a >> 16),
                        static_cast<uint16_t>(a & 0xffff));
    return 1;
}

int guildStorageRight(const char* args) {
    const int32_t section = readChatNumber(&args);
    const int32_t value = readChatNumber(&args);
    if (!s_hero.isGuildMaster() || section < 0 || section >= kStorageSections || value < 0 || value > 255) {
        notice(kTextStorageRightUse);
        return 1;
    }
    // The entry the right applies to is not typed: it is the choice kept in s_panel25Choice. The
    // typed numbers give only the section and the value, which is held to 0..255.
    s_agent.sendCommand(kCommandStorageRight, static_cast<uint16_t>(s_panel25Choice), static_cast<uint16_t>(section),
                        static_cast<uint16_t>(value));
    return 1;
}

int guildNotice(const char* args) {
    const int rank = s_hero.m_guildRank;
    if (!inGuild() || (rank != kGuildOfficerRank && rank != kGuildMasterRank)) {
        notice(kTextNoticeNotAllowed);
        return 1;
    }
    // A missing text counts as length 0 and is refused below, so the copy never reads from null.
    const size_t n = args ? std::strlen(args) : 0;
    if (n < 1 || n > static_cast<size_t>(kNoticeMax)) {
        notice(kTextNoticeLength);
        return 1;
    }
    std::memset(s_pendingGuildNotice, 0, sizeof s_pendingGuildNotice);
    std::memcpy(s_pendingGuildNotice, args, n);
    char text[512];
    formatMessage(text, sizeof text, kTextNoticeAsk, "s", s_pendingGuildNotice);
    s_messageBox.open("", text, boxCaption(kCaptionYes), boxCaption(kCaptionNo));
    // Nothing is sent here. Only the Yes button gets an answer id, and the text has to stay in
    // s_pendingGuildNotice until that answer arrives.
    s_messageBox.setButtonIds(kAnswerGuildNotice, -1, -1);
    return 1;
}

int guildFee(const char* args) {
    if (!s_hero.isGuildMaster()) {
        notice(kTextFeeNotAllowed);
        return 1;
    }
    // A percentage in hundredths: 100.00 at most.
    int hundredths = args ? parseFixedDecimal(args, 100, 2) : 0;
    // A negative entry becomes 0 before the cast, which would otherwise turn it into a large
    // unsigned fee. A command without a number also asks for a fee of 0.
    if (hundredths < 0) hundredths = 0;
    s_pendingGuildFee = static_cast<uint16_t>(hundredths);
    char text[256];
    // Whole percent and hundredths are passed apart: 1250 is shown from 12 and 50.
    formatMessage(text, sizeof text, kTextFeeAsk, "dd", hundredths / 100, hundredths % 100);
    s_messageBox.open("", text, boxCaption(kCaptionYes), boxCaption(kCaptionNo));
    s_messageBox.setButtonIds(kAnswerGuildFee, -1, -1);
    return 1;
}

// Without a name this returns 0, so the bare command word goes out as ordinary chat, unlike the
// other handlers that take a text.
int friendGroupName(const char* args) {
    if (!args || !args[0]) return 0;
    char name[kGroupNameMax + 1] = {};
    // The cut copy is both stored and sent, so the hero's own list and the relay hold the same
    // name.
    copyTextDbcs(name, args, sizeof name);
    s_hero.setGroupName(s_shownFriendGroup, name);
    sendRelayGroupName(static_cast<uint16_t>(s_shownFriendGroup), name);
    return 1;
}

// Uses the tokenizer directly because readChatNumber gives 0 for a text without a number, and here
// the two differ: "abc" ends the command silently, while 0 is raised to 1 and 5000 is lowered to
// 1000.
int partyValue(const char* args) {
    if (!heroLeadsParty()) return 1;
    int status = 0;
    CDecoder d;
    d.UploadText(args ? args : "", nullptr);
    int32_t value = d.GetNumber(&status, 0);
    if (status != kNumberOk) return 1;
    if (value < kPartyValueMin) value = kPartyValueMin;
    if (value > kPartyValueMax) value = kPartyValueMax;
    if (s_panelHooks.sendBoardLevelRange) s_panelHooks.sendBoardLevelRange(static_cast<uint16_t>(value));
    return 1;
}

int partyNotice(const char* args) {
    const int n = args ? static_cast<int>(std::strlen(args)) : 0;
    // Line breaks and the sequences "<c:" and "<n>" make the notice unfit. The null test comes
    // first, so the searches always get a text.
    const bool plain = args && std::strchr(args, '\n') == nullptr && std::strchr(args, '\r') == nullptr &&
                       std::strstr(args, "<c:") == nullptr && std::strstr(args, "<n>") == nullptr;
    if (!heroLeadsParty() || n < kPartyNoticeMin || n > kPartyNoticeMax || !plain) {
        okBox(kTextPartyNoticeUse);
        return 1;
    }
    if (s_panelHooks.sendBoardComment) s_panelHooks.sendBoardComment(args);
    return 1;
}

int petName(const char* args) {
    int index = 0;
    const char* name = nullptr;
    if (!readIndexAndName(args, index, name)) return 1;
    const MiniPetRecord* pet = s_hero.getMiniPet(index);
    const bool active = index == s_hero.m_activePet || index == s_hero.m_activePet2;
    // An empty slot or a pet that is not one of the two active ones ends the command without a
    // message; only a name of the wrong length opens a box.
    if (!pet || !pet->isUsed() || !active) return 1;
    if (!unitNameFits(name)) {
        okBox(kTextBadName);
        return 1;
    }
    // The middle value tells the receiver which kind of name this is: 1 for a pet here, 0 in
    // unitName. The index alone would be ambiguous.
    s_agent.sendTextCommand(static_cast<uint16_t>(index), 1, name);
    return 1;
}

int unitName(const char* args) {
    int index = 0;
    const char* name = nullptr;
    if (!readIndexAndName(args, index, name) || index >= 2) return 1;
    if (!unitNameFits(name)) {
        okBox(kTextBadName);
        return 1;
    }
    s_agent.sendTextCommand(static_cast<uint16_t>(index), 0, name);
    return 1;
}

// A name outside 4 to 17 bytes is dropped without a message, yet the line still counts as handled.
int nameQuery(const char* args) {
    const size_t n = args ? std::strlen(args) : 0;
    if (n >= static_cast<size_t>(kQueryNameMin) && n <= static_cast<size_t>(kQueryNameMax)) s_agent.sendNameCommand(args);
    return 1;
}

// Returns 0 for anyone who is not an operator, so their "@double" appears as ordinary chat.
int toggleHalfSize() {
    // The player actor keeps its own copy of the privilege; both must name an operator.
    if (s_hero.m_privilege < kOperatorPrivilege || !s_pPlayerActor ||
        s_pPlayerActor->m_wDisplayGrade < kOperatorPrivilege)
        return 0;
    s_halfSizeScreenSwitch = !s_halfSizeScreenSwitch;
    if (s_pPlayerActor) s_pPlayerActor->showNotice(s_halfSizeScreenSwitch ? "Half Size Screen" : "Normal Size Screen");
    return 1;
}

int startReport() {
    if (startReportCapture()) {
        okBox(kTextReportStarted);
        acknowledgeStub();
    } else {
        notice(kTextReportRunning);
    }
    return 1;
}

}  // namespace

// The result points into the given text, which must outlive its use. Blanks before and after the
// word are skipped, but those at the end of the rest stay: "  fee  12 " gives "fee" and "12 ".
const char* splitChatWord(const char* text, char* word, int size) {
    int n = 0;
    while (*text == ' ') ++text;
    while (*text && *text != ' ') {
        // Bytes that do not fit are dropped while reading goes on to the end of the word, so the
        // tail of an overlong word never becomes part of the rest.
        if (n < size - 1) word[n++] = *text;
        ++text;
    }
    word[n] = '\0';
    while (*text == ' ') ++text;
    return *text ? text : nullptr;
}

// Moves the caller's pointer past what was read, so calls in a row read one number after another.
// A null text is allowed and gives 0 each time, which lets handlers pass on missing arguments
// unchecked.
int32_t readChatNumber(const char** text) {
    if (!text || !*text) return 0;
    CDecoder d;
    d.UploadText(*text, nullptr);
    int status = 0;
    const int32_t v = d.GetNumber(&status, 0);
    *text += d.position();
    return status == kNumberOk ? v : 0;
}

int runChatCommand(const char* text) {
    // Lines of up to four bytes are too short for a command. The box is emptied, but the 0 lets
    // the caller send the line as chat from its own copy of the text.
    if (std::strlen(text) <= 4) {
        setChatInputText("");
        return 0;
    }
    const char* after = text + 1;
    // Compared with everything after the '@', before the split: the report command takes no
    // arguments, and any further text keeps it from matching here.
    if (isCommand(after, kTextReport)) return startReport();
    char word[kCommandWordSize];
    const char* args = splitChatWord(after, word, sizeof word);
    // This word is fixed in the code; those below come from the message table. The first match
    // wins, so the order decides if two table texts are equal.
    if (compareTextNoCase(word, "double") == 0) return toggleHalfSize();
    if (isCommand(word, kTextStorageSplit)) return guildStorageSplit(args);
    if (isCommand(word, kTextStorageLimit)) return guildStorageLimit(args);
    if (isCommand(word, kTextStorageRight)) return guildStorageRight(args);
    if (isCommand(word, kTextGuildNotice)) return guildNotice(args);
    if (isCommand(word, kTextGuildFee)) return guildFee(args);
    if (isCommand(word, kTextGroupName)) return friendGroupName(args);
    if (isCommand(word, kTextPartyValue)) return partyValue(args);
    if (isCommand(word, kTextPartyNotice)) return partyNotice(args);
    if (isCommand(word, kTextPetName)) return petName(args);
    if (isCommand(word, kTextUnitName)) return unitName(args);
    if (isCommand(word, kTextNameQuery)) return nameQuery(args);
    return 0;
}
