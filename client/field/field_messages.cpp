// The field messages' texts, boxes and sounds, the state they keep, and their entries.
#include "client/field/field_messages.h"

#include <cstring>

#include "client/data/item_names.h"
#include "client/field/combat_services_install.h"
#include "client/net/messages/combat_services.h"
#include "client/net/net_services.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/text_bytes.h"
#include "engine/sound/sound_fx.h"

FieldBattle s_battle{};
FieldMessageState s_fieldMessageState{};

// The text stays valid for three further calls; the fourth hands out the same buffer again. The
// buffer is not cleared, so the caller must write it before reading.
char* nextFieldTextBuffer() {
    // Four, so that one line can be built of several messages.
    static char buffers[4][kFieldTextSize];
    static int next = 0;
    next = (next + 1) % 4;
    return buffers[next];
}

// Without an installed service the line is dropped silently; fieldBanner does the same.
void fieldLog(const char* text, uint32_t colour) {
    if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(text, colour);
}

void fieldBanner(const char* text, int seconds, int blink) {
    if (s_netServices.showNoticeBanner) s_netServices.showNoticeBanner(text, seconds, blink, -1, -1);
}

void fieldBox(const char* text, int answerId) { openNoticeBox("", text, answerId); }

void fieldQuestion(const char* text, int answerId) { openQuestionBox("", text, answerId); }

void fieldSound(const char* name) { s_soundFx.Play(name); }

// An item holding kNoItem counts as an empty slot, so callers need to test only for null.
const ItemInstance* heroItemAt(uint16_t slot) {
    const ItemInstance* item = s_hero.getItem(slot);
    return item && item->templateIndex() != kNoItem ? item : nullptr;
}

// The third call overwrites the first name, so keep no pointer longer than one message. A null
// from the builder becomes an empty text.
const char* fieldItemName(const ItemInstance& item) {
    // Two texts in turn, so a message may name two items; the name builder keeps only one.
    static char names[2][kItemNameSize];
    static int next = 0;
    next ^= 1;
    const char* name = buildItemName(item, 1);
    copyTextDbcs(names[next], name ? name : "", sizeof names[next]);
    return names[next];
}

void resetFieldMessages() {
    // Clearing by bytes requires FieldBattle to stay a plain struct, without members such as
    // std::string.
    std::memset(&s_battle, 0, sizeof s_battle);
    s_fieldMessageState = {};
    // These two must follow the assignment above, which would overwrite them.
    s_fieldMessageState.answerChest = 0xffff;
    s_fieldMessageState.answerObjectSlot = 0xffff;
}

// Replaces only the entries named here and leaves the rest of s_combatServices as it was.
void installFieldEventServices() {
    CombatServices& s = s_combatServices;
    s.chestEvent = onChestEvent;
    s.mapObjectEvent = onMapObjectEvent;
    s.trapEvent = onTrapEvent;
    s.fieldControl = onFieldControl;
    s.actorPoseBatch = onActorPoseBatch;
    s.eventNotice = onEventNotice;
    s.battleTeams = onBattleTeams;
    s.battleKill = onBattleKill;
    s.timedNotice = onTimedNotice;
}
