// Unit events that start or change one of the client's parts: countdown bars, fireworks,
// the upgrade shop's price and results, the skill effects the server keys, panels, and the
// client's end.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "client/data/item_model.h"
#include "client/data/text_table.h"
#include "client/field/chest_list.h"
#include "client/field/countdown.h"
#include "client/field/duel_timer.h"
#include "client/field/field_messages.h"
#include "client/field/firework_show.h"
#include "client/field/floating_labels.h"
#include "client/field/form_panel_hooks.h"
#include "client/field/hero_hooks.h"
#include "client/field/open_panel.h"
#include "client/field/skill_effect_hooks.h"
#include "client/field/unit_event.h"
#include "client/net/messages/unit_event_messages.h"
#include "client/net/net_services.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "client/state/message_box.h"
#include "client/state/unit_event_words.h"
#include "engine/core/random.h"
#include "engine/sound/sound_fx.h"
#include "platform/clock.h"
#include "platform/msgbox.h"

namespace {

constexpr uint16_t kNoCountdown = 0xffff;
constexpr int kUpgradeAnswer = 1125;
constexpr int kUpgradeResultAnswer = 1126;
constexpr int kUpgradeResultBoxWidth = 340, kUpgradeResultBoxHeight = 170;
constexpr uint16_t kUpgradeTokenTemplate = 4237;
constexpr int kEndMessage = 1493;

// An id or count of a 32-bit argument; what does not fit names nothing.
uint16_t id16(uint32_t v) { return v > 0xffff ? 0xffff : static_cast<uint16_t>(v); }

// A cell key past the int range is off the map either way, so the wall refuses it.
int cellKey(uint32_t v) { return v > 0x7fffffff ? -1 : static_cast<int>(v); }

void keyedEffect(const UnitEventRecord& e) {
    const uint16_t skill = id16(e.p[0]);
    const int x0 = cellKey(e.p[1]), y0 = cellKey(e.p[2]), x1 = cellKey(e.p[3]), y1 = cellKey(e.p[4]);
    if (e.subCode == 132) s_skillEffectHooks.setKeyedEffectCells(skill, x0, y0, x1, y1);
    else if (e.subCode == 133) s_skillEffectHooks.setKeyedEffect(skill, x0, y0, x1, y1);
    else s_skillEffectHooks.removeKeyedEffect(skill, x0, y0, x1, y1);
}

const char* messageOrEmpty(int message) {
    const char* t = messageText(message);
    return t ? t : "";
}

void notice(int message) {
    char text[1024];
    formatMessage(text, sizeof text, message, "");
    unitEventNotice(text);
}

void log(int message, uint32_t colour) {
    char text[1024];
    formatMessage(text, sizeof text, message, "");
    unitEventLog(text, colour);
}

void forcedLeave() {
    s_countdowns[0].stop();
    s_hero.m_leaveState = 0;
    // the leave the countdown was for, at once (the game menu's requestLeaveGame)
    if (s_panelHooks.leaveAfterCountdown) s_panelHooks.leaveAfterCountdown();
}

void countdown(const UnitEventRecord& e) {
    if (e.p[0] == e.p[1]) {
        char text[1024];
        if (e.p[2]) formatMessage(text, sizeof text, 2005, "d", static_cast<int>(e.p[0]));
        else formatMessage(text, sizeof text, 1184, "d", static_cast<int>(e.p[0]));
        unitEventNotice(text);
    }
    s_hero.m_leaveState = static_cast<uint16_t>(e.p[0]);
    s_countdowns[0].start(static_cast<int>(e.p[0]), nullptr, countdownBarTop(), kCountdownClock);
}

void countdownOver() {
    notice(1185);
    s_countdowns[0].stop();
    s_hero.m_leaveState = kNoCountdown;
}

void duel(const UnitEventRecord& e) {
    switch (e.p[0]) {
    case 0: startCountdown(static_cast<int>(e.p[1]), plat::tickCount()); break;
    case 2: notice(1920); break;
    case 3:
        stopDuel();
        log(1916, kUnitLogWhite);
        break;
    case 4:
    case 5: {
        s_countdowns[1].startWithFormat(static_cast<int>(e.p[1]), nullptr, countdownBarTop(),
                                        messageOrEmpty(e.p[0] == 4 ? 1917 : 1915), kCountdownClock);
        break;
    }
    default: break;  // 1 does nothing
    }
}

void upgradeOffer(const UnitEventRecord& e) {
    s_unitEventWords.upgradeCount218 = static_cast<uint16_t>(e.p[0]);
    s_unitEventWords.upgradeRate218 = static_cast<uint16_t>(e.p[1]);
    const int64_t price = upgradePrice(s_unitEventWords.upgradeCount218, s_unitEventWords.upgradeRate218);
    char text[1024];
    formatMessage(text, sizeof text, 2079, "ds", static_cast<int>(e.p[0]), unitEventAmount(price));
    unitEventQuestion(text, kUpgradeAnswer);
}

void upgradeBought() {
    const uint16_t count = s_unitEventWords.upgradeCount218;
    const int64_t price = upgradePrice(count, s_unitEventWords.upgradeRate218);
    // The tokens bought come as one stack; a count of 0 (no offer kept) makes no empty item.
    if (const uint8_t tokens = static_cast<uint8_t>(count & 0xff)) {
        ItemInstance made;
        made.clear();
        makeItemInstance(made, kUpgradeTokenTemplate, tokens, 0);
        s_heroHooks.receiveItem(made);
    }
    char text[1024];
    formatMessage(text, sizeof text, 155, "sds", messageOrEmpty(2078), static_cast<int>(count), unitEventAmount(price));
    unitEventLog(text, kUnitLogWhite);
    s_hero.m_gold = static_cast<uint32_t>(std::max<int64_t>(0, int64_t{s_hero.m_gold} - price));
    s_unitEventWords.upgradeCount218 = 0;
}

// The upgrade's cost asked over the item chosen in the upgrade shop; without one only the
// lines are built.
void upgradeResult(const UnitEventRecord& e) {
    char lines[1024];
    buildUpgradeResultLines(e.p, lines, sizeof lines);
    const ItemInstance* chosen = s_panelHooks.upgradeShopChosenItem ? s_panelHooks.upgradeShopChosenItem() : nullptr;
    if (!chosen) return;
    char title[256];
    std::snprintf(title, sizeof title, "%s %s", messageOrEmpty(2116), messageOrEmpty(2087));
    char text[1024];
    formatMessage(text, sizeof text, 2094, "ss", lines, fieldItemName(*chosen));
    openQuestionBox(title, text, kUpgradeResultAnswer);
    s_messageBox.resize(kUpgradeResultBoxWidth, kUpgradeResultBoxHeight);
}

// The server ends the session: the player reads why before the client closes.
void endClient() {
    plat::messageBox(messageOrEmpty(kEndMessage), "Dusk Vale", plat::kBoxOk, 932);
    if (s_netServices.shutdownClient) s_netServices.shutdownClient(1);
}

void bardSong() {
    char name[32];
    std::snprintf(name, sizeof name, "bard%.2d.wav", randomInt(3) + 1);
    s_soundFx.Play(name);
    log(1889, kUnitLogGreen);
}

}  // namespace

void buildUpgradeResultLines(const uint32_t p[4], char* out, size_t outSize) {
    if (!out || outSize == 0) return;
    out[0] = 0;
    size_t used = 0;
    const auto append = [&](int n) { used = n < 0 ? used : std::min(outSize - 1, used + static_cast<size_t>(n)); };
    if (p[0] & 0x7ffffff)
        append(std::snprintf(out, outSize, "%s  <c:LTYELLOW>%s<n>\n", messageOrEmpty(2109),
                             unitEventAmount(int64_t{p[0]} * 100000)));
    static constexpr int kCountTexts[3] = {2091, 2092, 2093};
    for (int i = 0; i < 3; ++i) {
        if (!p[i + 1]) continue;
        append(std::snprintf(out + used, outSize - used, "%s  <c:LTYELLOW>%d%s<n>\n", messageOrEmpty(kCountTexts[i]),
                             static_cast<int>(p[i + 1]), messageOrEmpty(2095)));
    }
}

int64_t upgradePrice(uint16_t count, uint16_t rate) {
    const int64_t p = int64_t{count} * 100000000;
    return static_cast<int64_t>(static_cast<double>(p) + (rate / 10.0) * static_cast<double>(p) / 100.0);
}

bool runComponentUnitEvent(const UnitEventRecord& e) {
    switch (e.subCode) {
    case 23: forcedLeave(); return true;
    case 24: countdown(e); return true;
    case 26: countdownOver(); return true;
    case 195: duel(e); return true;
    case 72: s_fireworkShow.clearLauncher(); return true;
    case 73:
        s_fireworkShow.add(static_cast<int>(e.p[0]), static_cast<int>(e.p[1]), static_cast<int>(e.p[2]),
                           static_cast<int>(e.p[3]), static_cast<int>(e.p[4]));
        return true;
    case 74:
        notice(1316);
        s_fireworkShow.setLauncher(static_cast<int>(e.p[0]), static_cast<int>(e.p[1]), static_cast<int>(e.p[2]));
        return true;
    case 218: upgradeOffer(e); return true;
    case 220: upgradeBought(); return true;
    case 223:
    case 224: {
        const auto w = [&](int i) { return static_cast<uint16_t>(e.p[i]); };
        if (e.subCode == 223) applyUpgradeResultA(w(0), w(1), w(2), w(3));
        else applyUpgradeResultB(w(0), w(1), w(2), w(3));
        return true;
    }
    case 119: endClient(); return true;
    case 190: bardSong(); return true;
    case 48:
        s_arcaList.remove(kChestNoticeIdOnMap, false);
        log(1274, kUnitLogYellow);
        return true;
    // The skill effects the server names: the running effect of caster p0 and skill p1
    // wanders (120, seed row p2 and length p3) or strikes (122); walls of skill p0 between
    // the cells (p1, p2) and (p3, p4) are decorated (132), set (133) or removed (134).
    case 120: s_skillEffectHooks.wanderEffect(id16(e.p[0]), id16(e.p[1]), id16(e.p[2]), id16(e.p[3])); return true;
    case 122: s_skillEffectHooks.strikeEffect(id16(e.p[0]), id16(e.p[1])); return true;
    case 132: case 133: case 134: keyedEffect(e); return true;
    // The boss event scene of type p0 (p1 is not used by the scene).
    case 135: s_skillEffectHooks.startBossEvent(static_cast<int>(e.p[0])); return true;
    // The item-service panels: 34 the marked-item choice with p0, 35 the piece combiner for
    // p0, 37 the option remover on slots p0 and p1, 221 the upgrade shop, 232 the option
    // editor on slots p0 and p1 in mode p2.
    case 34: if (s_panelHooks.openMarkedItemList) s_panelHooks.openMarkedItemList(static_cast<int>(id16(e.p[0]))); return true;
    case 35: if (s_panelHooks.openPieceCombiner) s_panelHooks.openPieceCombiner(static_cast<int>(id16(e.p[0]))); return true;
    case 37:
        if (s_panelHooks.openOptionRemover) s_panelHooks.openOptionRemover(id16(e.p[0]), id16(e.p[1]));
        return true;
    case 221: if (s_panelHooks.openUpgradeShop) s_panelHooks.openUpgradeShop(); return true;
    case 232:
        if (s_panelHooks.openOptionEditor)
            s_panelHooks.openOptionEditor(id16(e.p[0]), id16(e.p[1]), e.p[2] > 1 ? -1 : static_cast<int>(e.p[2]));
        return true;
    // The post shop: its price percentage (the low word, signed) and its entry count.
    case 68:
        if (s_panelHooks.openPostShop)
            s_panelHooks.openPostShop(static_cast<int16_t>(e.p[0] & 0xffff),
                                      static_cast<int>(std::min<uint32_t>(e.p[1], 0x7fffffff)));
        return true;
    // The chapter's ending scene: chapter p0, ending picture p1 (0 none), p2 seconds.
    case 91:
        if (s_panelHooks.openChapterEnding)
            s_panelHooks.openChapterEnding(static_cast<int>(std::min<uint32_t>(e.p[0], 0x7fffffff)),
                                           static_cast<int>(std::min<uint32_t>(e.p[1], 0x7fffffff)),
                                           static_cast<int>(std::min<uint32_t>(e.p[2], 0x7fffffff)));
        return true;
    // The carrot shop with the balance its two values make.
    case 40:
        if (s_panelHooks.openCarrotShop) s_panelHooks.openCarrotShop(static_cast<int>(e.p[0] * 65536u + e.p[1]));
        return true;
    // The duel ranking window, titled by message 1938, at (400, 10) of 380 x 450.
    case 197:
        if (s_formPanelHooks.openDuelRanking) s_formPanelHooks.openDuelRanking(0, messageText(1938), 400, 10, 380, 450);
        return true;
    // The guild level tracks (panel 22); a second event closes them.
    case 156: if (s_panelHooks.openGuildTrackPanel) s_panelHooks.openGuildTrackPanel(); return true;
    // The server opens (or closes) a panel by type: type p0, close p1, input lock p2.
    case 244:
        if (s_panelHooks.openPanelByType)
            s_panelHooks.openPanelByType(static_cast<int>(e.p[0]), static_cast<int>(e.p[1]), static_cast<int>(e.p[2]));
        return true;
    case 225: upgradeResult(e); return true;
    case 44: s_floatingLabels.remove(static_cast<uint16_t>(e.p[0])); return true;
    case 193: setDuelScore(static_cast<int>(e.p[0]), static_cast<int>(e.p[1]), plat::tickCount()); return true;
    // The play view's field markers: 240 places frame p0 at (p1, p2) for p3 seconds with
    // motion p4 of amplitude p5; 243 takes away the one of frame p0 placed at (p1, p2).
    case 240:
        if (s_netServices.addFieldMarker)
            s_netServices.addFieldMarker(static_cast<int>(e.p[0]), static_cast<int>(e.p[1]), static_cast<int>(e.p[2]),
                                         static_cast<int>(e.p[3]), static_cast<int>(e.p[4]), static_cast<int>(e.p[5]));
        return true;
    case 243:
        if (s_netServices.removeFieldMarker)
            s_netServices.removeFieldMarker(static_cast<int>(e.p[0]), static_cast<int>(e.p[1]), static_cast<int>(e.p[2]));
        return true;
    default: return false;
    }
}
