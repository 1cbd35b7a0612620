// What the field does with the server's field control, actor poses, event notices and
// timed notice: camera moves, the input lock, countdowns, notices and boxes.
#include <cstdint>

#include "client/field/actor.h"
#include "client/field/actor_manager.h"
#include "client/field/center_notice.h"
#include "client/field/countdown.h"
#include "client/field/field_messages.h"
#include "client/net/messages/field_event_messages.h"
#include "client/state/config_record.h"
#include "client/state/world_input.h"

namespace {

constexpr uint32_t kYellow = 0xffff;
constexpr int kBannerSeconds = 30;
constexpr uint32_t kPoseActorMask = 0xfff;
constexpr uint32_t kPoseSkipBit = 1u << 11;
constexpr uint32_t kPoseKeepDirectionBit = 1u << 20;

// The countdown bar across the top, a twelfth of the way down the screen.
void startCountdownBar(int seconds) { s_countdowns[0].start(seconds, nullptr, countdownBarTop(), kCountdownClock); }

}  // namespace

void onFieldControl(const FieldControlRecord& m) {
    switch (m.subCode) {
    case 0: fieldBanner(fieldText(1170, "d", m.a), kBannerSeconds, 1); break;
    case 1: startCountdownBar(m.a); break;
    case 2: s_inputBlocked = 1; break;
    case 3: s_inputBlocked = 0; break;
    case 4: s_actorManager.startCameraGlide(m.a, m.b, 0); break;
    case 5: s_actorManager.followActor(m.a); break;
    case 6: s_actorManager.clearCameraFocus(); break;
    case 7:
        s_actorManager.m_minimapTarget[0] = m.a;
        s_actorManager.m_minimapTarget[1] = m.b;
        break;
    case 8: s_actorManager.m_minimapTarget[0] = s_actorManager.m_minimapTarget[1] = -1; break;
    case 9:
        if (m.b == 0) showCenterNotice(fieldText(1180, "d", m.a));
        else if (m.b == 1) showCenterNotice(fieldText(1638, "d", m.a));
        startCountdownBar(m.a);
        break;
    case 10:
        showCenterNotice(fieldText(1179));
        startCountdownBar(m.a);
        break;
    case 11:
        // The most negative a has no 32-bit opposite: it shows as the largest one.
        if (m.a < 0) fieldLog(fieldText(1650, "d", m.a == INT32_MIN ? INT32_MAX : -m.a), kYellow);
        s_fieldMessageState.fieldValue = m.b;
        break;
    case 12:
        if (m.b == 0) showCenterNotice(fieldText(2006, "d", m.a));
        else if (m.b == 1) showCenterNotice(fieldText(2007, "d", m.a));
        startCountdownBar(m.a);
        break;
    case 13: fieldBanner(fieldText(2010, "d", m.a), kBannerSeconds, 1); break;
    default: break;
    }
}

void onActorPoseBatch(const ActorPoseBatchRecord& m) {
    for (uint16_t i = 0; i < m.count; ++i) {
        const PoseEntry& e = m.entries[i];
        if (e.w & kPoseSkipBit) continue;
        cACTOR* actor = getLiveActor(static_cast<int>(e.w & kPoseActorMask));
        if (!actor) continue;
        if (const uint32_t repeat = e.repeat & 0x7fff) actor->setRepeat(static_cast<int>(repeat));
        if (const uint32_t action = (e.w >> 12) & 0x1f) actor->setAction(static_cast<int>(action) - 1);
        if (!(e.w & kPoseKeepDirectionBit)) actor->setDirection(static_cast<int>((e.w >> 17) & 7), 1);
    }
}

void onEventNotice(const EventNoticeRecord& m) {
    switch (m.subCode) {
    // The event notices name no time: their banners last as long as the field's others.
    case 0: fieldBanner(fieldText(834, "d", m.value), kBannerSeconds, 1); break;
    case 1: fieldBanner(fieldText(835, "d", m.value), kBannerSeconds, 1); break;
    case 2: fieldBanner(fieldText(836), kBannerSeconds, 1); break;
    case 4: fieldBox(fieldText(1597), kAnswerEventNotice); break;
    case 5:
        // Box 1596 waits for the scene's event flag. The scene keeps no event flag of its own,
        // and the two the join sets belong to the event channels, neither named as the
        // scene's, so the box never shows.
        break;
    case 6: fieldBox(fieldText(1599), kAnswerEventNotice); break;
    case 7: fieldBox(fieldText(1598), kAnswerEventNotice); break;
    default: break;
    }
}

void onTimedNotice(const TimedNoticeRecord& m) {
    showCenterNotice(fieldText(1083, "dd", static_cast<int>(m.seconds / 60), static_cast<int>(m.seconds % 60)));
}
