/*
 * Carries out event messages: each handler takes a decoded record and turns it into message boxes,
 * banners, countdowns, actor marks and stored channel state. The handlers are reached through the
 * function table that installEventChannelActions fills, so that call has to come before messages
 * can arrive here. Two channels share most of the paths, with the record's channel number choosing
 * the state and the texts. State left by one message is used by later ones, as when the title
 * built at a start is printed with the outcome.
 */
#include "client/hud/event_channel_actions.h"

#include <cstdio>
#include <cstring>

#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/combat_effects.h"
#include "client/field/countdown.h"
#include "client/field/map_list.h"
#include "client/field/open_panel.h"
#include "client/field/sprite_effect_pool.h"
#include "client/field/unit_event_effects.h"
#include "client/field/view_globals.h"
#include "client/hero/two_unit_amount.h"
#include "client/hud/notice_banner.h"
#include "client/net/messages/event_channel_messages.h"
#include "client/state/config_record.h"
#include "client/state/event_channels.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "engine/core/known_id.h"
#include "engine/core/strings.h"
#include "engine/core/text_log.h"
#include "engine/sound/sound_fx.h"

// Holds the latest block received by onEventBytes, until another replaces it or
// resetEventChannelActions zeroes it.
uint8_t s_eventBytes[16] = {};

namespace {

constexpr int kBannerSeconds = 30;
constexpr int kCallBannerSeconds = 15, kShortBannerSeconds = 5;
constexpr int kCallBannerAlpha = 24, kCallBannerSpacing = 4;
constexpr int kCallSpriteX = 400, kCallSpriteY = 200, kCallSpritePool = 2;
constexpr int kTextSize = kEventChannelTextSize;

// Message table ids. The argument letters given to formatMessage beside an id, such as "ssdd",
// have to agree in order and type with the values passed after them.
enum : int {
    kTextAnnounce = 742, kTextOutcome = 743, kTextResult0 = 744, kTextRewardBanner = 747, kTextRewardBox = 748,
    kTextMarkedHero = 749, kTextStartTitle = 756, kTextAnnounceFlag = 757, kTextClosed0 = 769,
    kTextChannel0Name = 1370, kTextClosed1 = 1372, kTextNotMarked = 1375, kTextListNotice = 1376,
    kTextStartTail1 = 1380, kTextResult1 = 1381,
    kTextCallMode0 = 2024, kTextCallMode1 = 2025, kTextCallValue = 2026, kTextCallNoName = 2027,
    kTextCallMode2 = 2028, kTextHoursMinutes = 2040, kTextMinutes = 2041,
};

void banner(const char* text) { showNoticeBanner(text, kBannerSeconds, 1, -1, -1); }

bool isHeroActor(uint16_t index) { return sameKnownId(s_hero.m_actorIndex, index, kNoActor); }

// A listed actor the client has no live record of is asked for again; a live one is marked.
// Gives whether the hero was among them.
bool markListed(const EventMarkRecord& m) {
    bool hero = false;
    for (int k = 0; k < m.count; ++k) {
        const uint16_t index = m.actors[k];
        // An index past the actor table is skipped, so it is neither marked, requested nor
        // compared with the hero.
        if (index >= kActorCount) continue;
        if (cACTOR* a = getLiveActor(index))
            a->m_dwFlags |= 1u;
        else
            s_actorManager.queueActorRequest(index);
        // Tested outside the live check, so a hero without a live actor record still counts as
        // listed.
        if (isHeroActor(index)) hero = true;
    }
    return hero;
}

void askMarkedHero() { openQuestionBox("", messageText(kTextMarkedHero), kAnswerEventQuestion); }

// The remaining time of a call-out: hours and minutes, or minutes alone.
void formatCallTime(char* out, int size, int32_t seconds) {
    // Leftover seconds are dropped: 3725 seconds give 62 minutes, shown as 1 hour and 2 minutes,
    // and 59 seconds show as 0 minutes.
    const int minutes = seconds / 60, hours = minutes / 60;
    if (hours != 0)
        formatMessage(out, size, kTextHoursMinutes, "dd", hours, minutes % 60);
    else
        formatMessage(out, size, kTextMinutes, "d", minutes);
}

// Appends text to out (of size bytes), cut on a character boundary.
void append(char* out, int size, const char* text) {
    const int used = static_cast<int>(std::strlen(out));
    // Copies only when at least one byte is free besides the terminator; a full buffer stays as it
    // is.
    if (used < size - 1) copyTextDbcs(out + used, text, size - used);
}

}  // namespace

void onEventAnnounce(const EventAnnounceRecord& m) {
    // A map the list does not know names no event.
    if (!mapHasName(m.map)) {
        writeLog("event announcement for map %u, which the map list does not have", m.map);
        return;
    }
    EventChannel* c = eventChannel(m.channel);
    if (!c) return;
    const bool second = m.channel == 1;
    // State from the previous event goes first, before the new announcement is written into the
    // channel.
    c->clearState(second);
    char amount[64];
    // The amount is held in a local buffer while the other arguments are looked up for the same
    // message.
    copyTextDbcs(amount, formatTwoUnitAmount(m.amountA, m.amountB), sizeof amount);
    // Channel 1 brings its own title in the record; channel 0 uses a fixed name from the message
    // table.
    const char* name = second ? m.title : messageText(kTextChannel0Name);
    formatMessage(c->announcement, sizeof c->announcement, kTextAnnounce, "ssss", amount, getMapName(m.map), name,
                  m.flag ? messageText(kTextAnnounceFlag) : "");
    banner(c->announcement);
    if (second ? s_eventFlag1 : s_eventFlag0) clearTargetMarks();
    if (second) c->announced = 1;
}

// The server's timer counts a plain number of seconds.
void onNoticeTimer(uint16_t value) { s_countdowns[0].start(value, nullptr, countdownBarTop(), kCountdownPlain); }

void onEventOutcome(const EventOutcomeRecord& m) {
    // Tested before anything changes, so an ignored outcome leaves the channel active and the
    // banner up.
    if (m.outcome > 1) {
        writeLog("event outcome %u is neither O nor X: ignored", m.outcome);
        return;
    }
    char text[kTextSize];
    // The title is the one onEventStart stored for channel 0, and value10 is printed ahead of
    // value8.
    formatMessage(text, sizeof text, kTextOutcome, "ssdd", m.outcome == 0 ? "O" : "X", s_eventChannel0.title,
                  static_cast<int>(m.value10), static_cast<int>(m.value8));
    openNoticeBox("", text, -1);
    s_eventChannel0.active = 0;
    clearNoticeBanner();
}

void onEventStart(const EventStartRecord& m) {
    EventChannel* c = eventChannel(m.channel);
    if (!c) return;
    formatMessage(c->title, sizeof c->title, kTextStartTitle, "ds", static_cast<int>(m.value), m.text);
    // The tail is appended to the title already built, so a long title loses the end of the tail
    // rather than overrunning the buffer.
    if (m.channel == 1) append(c->title, sizeof c->title, messageText(kTextStartTail1));
    c->active = 1;
    c->announced = 0;
    // One bar serves both channels: a start on either restarts it.
    s_countdowns[1].start(m.duration, nullptr, countdownBarTop(), kCountdownClock);
}

void onEventResult(const EventResultRecord& m) {
    EventChannel* c = eventChannel(m.channel);
    if (!c) return;
    char text[kTextSize];
    formatMessage(text, sizeof text, m.channel == 0 ? kTextResult0 : kTextResult1, "dd", static_cast<int>(m.value10),
                  static_cast<int>(m.value8));
    openNoticeBox("", text, -1);
    // For channel 1 this stays set until a later message, such as new marks or a close, clears it.
    c->result = 1;
}

void onEventMarks(const EventMarkRecord& m) {
    // Marking comes before the channel tests, so the listed actors are marked or requested even
    // when the rest of the message is not acted on.
    const bool hero = markListed(m);
    if (m.channel == 0) {
        if (hero) askMarkedHero();
        return;
    }
    // The no-follow-up flag matters for channel 1 alone; channel 0 has already returned above.
    if (m.channel != 1 || m.noFollowUp) return;
    EventChannel& c = s_eventChannel1;
    c.storedValue = m.value;
    // A zero count retires the entries of an earlier list without wiping their text.
    c.listCount = 0;
    c.announced = c.timer = c.result = 0;
    if (hero)
        askMarkedHero();
    else
        showCenterNotice(messageText(kTextNotMarked));
}

void onEventReward(const EventRewardRecord& m) {
    if (m.skip != 0) return;
    const char* amount = formatTwoUnitAmount(m.amountA, m.amountB);
    char text[kTextSize];
    // The same amount goes into a box while s_eventFlag0 is set and into a 30-second banner
    // otherwise, each with its own message id.
    if (s_eventFlag0) {
        formatMessage(text, sizeof text, kTextRewardBox, "s", amount);
        openNoticeBox("", text, kAnswerEventQuestion);
    } else {
        formatMessage(text, sizeof text, kTextRewardBanner, "s", amount);
        banner(text);
    }
}

// Values arrive in the reverse of the counter order: 7 then 3 puts 7 in counter 1 and 3 in counter
// 0.
void onEventCounters2(const EventCountersRecord& m) {
    s_actorManager.m_eventCounters[1] = m.values[0];
    s_actorManager.m_eventCounters[0] = m.values[1];
}

// Three values fill counters 3 down to 1 and counter 0 is zeroed, so nothing from a two-value
// message remains. The first marks are cleared as well.
void onEventCounters3(const EventCountersRecord& m) {
    s_actorManager.clearFirstMarks();
    s_actorManager.m_eventCounters[3] = m.values[0];
    s_actorManager.m_eventCounters[2] = m.values[1];
    s_actorManager.m_eventCounters[1] = m.values[2];
    s_actorManager.m_eventCounters[0] = 0;
}

void onEventActorList(const EventActorListRecord& m) { s_actorManager.markActors(m.actors, m.count); }

void onEventClosed(uint16_t channel) {
    if (channel == 0) {
        openNoticeBox("", messageText(kTextClosed0), -1);
        s_eventChannel0.announced = 0;
    } else if (channel == 1) {
        openNoticeBox("", messageText(kTextClosed1), -1);
        s_eventChannel1.announced = s_eventChannel1.timer = s_eventChannel1.result = 0;
        s_eventChannel1.listCount = 0;
    } else {
        // An unknown channel leaves before the banner is cleared, so it has no effect at all.
        return;
    }
    clearNoticeBanner();
}

// Always works on channel 1. It ends the running and announced states and takes down the banner
// before the centre notice appears and the entries are copied.
void onEventList(const EventListRecord& m) {
    EventChannel& c = s_eventChannel1;
    c.active = 0;
    c.announced = 0;
    c.storedValue = m.value;
    clearNoticeBanner();
    char text[kTextSize];
    formatMessage(text, sizeof text, kTextListNotice, "s", m.title);
    showCenterNotice(text);
    c.listCount = m.count;
    for (int k = 0; k < m.count; ++k) {
        c.listValues[k] = m.entries[k].value;
        copyTextDbcs(c.listNames[k], m.entries[k].name, sizeof c.listNames[k]);
    }
}

void onCameraPan(const CameraPanRecord& m) {
    // The panel closes even when the pan is then refused.
    closeCurrentPanel();
    // A pan refused (no player actor yet) would hold the world's mouse with nothing to end it.
    if (s_actorManager.startCameraPan(1, m.tileX, m.tileY, m.steps, m.hold)) s_panActive = 1;
}

void onCarrotPurchase(const CarrotPurchaseRecord& m) {
    // With no hook installed the result is dropped.
    if (s_panelHooks.carrotPurchaseResult) s_panelHooks.carrotPurchaseResult(m.result, m.balance, m.item);
}

// Builds the banner text for modes 0 and 1 and gives null for higher modes. The result lives in a
// static buffer that the next call overwrites, so a caller has to use or copy it before then.
const char* leaderCallText(const LeaderCallRecord& m, const char* name) {
    if (m.mode > 1) return nullptr;
    static char text[kTextSize * 2];
    char part[kTextSize];
    formatMessage(text, sizeof text, m.mode == 0 ? kTextCallMode0 : kTextCallMode1, "s", name);
    // The two modes differ only in whether the line break falls after or before the tag that ends
    // the green text.
    std::snprintf(part, sizeof part, m.mode == 0 ? "\n<c:LTGREEN>%s<n>\n" : "\n<c:LTGREEN>%s\n<n>", m.text);
    append(text, sizeof text, part);
    // The printed number is the value less 100, so 130 shows as 30.
    formatMessage(part, sizeof part, kTextCallValue, "d", static_cast<int>(m.value - 100u));
    append(text, sizeof text, part);
    append(text, sizeof text, " / ");
    formatCallTime(part, sizeof part, m.seconds);
    append(text, sizeof text, part);
    return text;
}

void onLeaderCall(const LeaderCallRecord& m) {
    // The name is matched before a cleared keep flag empties it.
    const bool hero = s_hero.m_name[0] && compareTextNoCase(m.name, s_hero.m_name) == 0;
    const char* name = m.keep == 0 || !m.name[0] ? messageText(kTextCallNoName) : m.name;
    if (m.mode == 2) {
        char text[kTextSize];
        formatMessage(text, sizeof text, kTextCallMode2, "s", name);
        showNoticeBanner(text, kShortBannerSeconds, 1, -1, -1);
        // The range check is needed because the hero may have no actor index yet, and an index
        // outside the table would write past s_actors.
        if (hero && s_hero.m_actorIndex < kActorCount) s_actors[s_hero.m_actorIndex].m_dwFlags &= ~kHeroCalledMark;
        return;
    }
    const char* text = leaderCallText(m, name);
    if (!text) return;
    // Only mode 0 adds the sprite and the bell, and its banner stays 15 seconds against 5 for mode
    // 1.
    if (m.mode == 0) {
        // The sprite stands at a point of the screen, not of the map, above the world.
        s_spriteEffectPools[kCallSpritePool].add(kCallSpriteX, kCallSpriteY,
                                                 static_cast<uint16_t>(combatHeaderEffect(kLeaderCallSlot)), 0, 0, 0,
                                                 0, 0, kSpriteNoKey, 100, 1);
        s_soundFx.Play(kLeaderBellSound);
    }
    showNoticeBanner(text, m.mode == 0 ? kCallBannerSeconds : kShortBannerSeconds, 1, kCallBannerAlpha,
                     kCallBannerSpacing);
}

// The length comes from the destination, so exactly 16 bytes are copied each time.
void onEventBytes(const EventBytesRecord& m) { std::memcpy(s_eventBytes, m.bytes, sizeof s_eventBytes); }

// Fills the table with plain function pointers; calling it again just writes the same ones.
void installEventChannelActions() {
    EventChannelServices& s = s_eventChannelServices;
    s.announce = onEventAnnounce;
    s.noticeTimer = onNoticeTimer;
    s.outcome = onEventOutcome;
    s.start = onEventStart;
    s.result = onEventResult;
    s.marks = onEventMarks;
    s.reward = onEventReward;
    s.counters2 = onEventCounters2;
    s.counters3 = onEventCounters3;
    s.actorList = onEventActorList;
    s.closed = onEventClosed;
    s.list = onEventList;
    s.cameraPan = onCameraPan;
    s.carrotPurchase = onCarrotPurchase;
    s.leaderCall = onLeaderCall;
    s.eventBytes = onEventBytes;
}

// Clears the byte block only; channel state, counters and countdowns are not touched here.
void resetEventChannelActions() {
    std::memset(s_eventBytes, 0, sizeof s_eventBytes);
}
