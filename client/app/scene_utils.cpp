/*
 * Keeps small pieces of scene state in globals and advances them by repeated calls. Music requests
 * settle on one path that is remembered, so a later call without a name can resume it. A banner
 * goes through start, update and draw, with its state deciding what each call does. Ids gather in
 * the two request lists until a send call finds the period over and empties the list.
 * resetSceneUtils returns these globals to their start values.
 */
#include "client/app/scene_utils.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/data/text_table.h"
#include "client/field/field_map.h"
#include "client/net/agent.h"
#include "engine/core/strings.h"
#include "engine/display/canvas.h"
#include "engine/render/primitives.h"
#include "engine/sound/music.h"
#include "engine/sound/sound_fx.h"
#include "engine/ui/text.h"
#include "client/app/client_cursors.h"
#include "platform/clock.h"
#include "platform/fs.h"

// A track's index is one less than the number in its name; playMapBgm counts up to "end", so that
// mark must stay last.
const char* const kMusicNames[kMusicTrackCount + 1] = {
    "01 Title-Legend of Dusk Vale.ogg",
    "02 Oldharbor-Old City Oldharbor.ogg",
    "03 Grassland-Open Fields.ogg",
    "04 Cave-Into the Dark.ogg",
    "05 Mountain Village-Hearth and Home.ogg",
    "06 Mountain-High Ridges.ogg",
    "07 Dungeon-Deep Halls.ogg",
    "08 Mine-Lantern Light.ogg",
    "09 Rebel Camp-White Lament.ogg",
    "10 Desert-Yellow Sand, Oasis, and Life.ogg",
    "11 Dessert Village-Cactus.ogg",
    "12 Ruined City-Scar of Brick.ogg",
    "13 Savanna-Beat of Root.ogg",
    "14 Tower-Dancing Gear.ogg",
    "15 Small Town-Incongruity.ogg",
    "16 Temple-Rose Window.ogg",
    "end",
};
char s_musicPath[256];
SlideBanner s_mapTitleBanner;
SlideBanner s_secondBanner;
RequestList s_requestListA;
RequestList s_requestListB;
plat::CursorPicture s_currentCursor = 0;

namespace {

char s_amountText[kAmountTextSize];
cTEXT s_bannerText;
constexpr int kBannerFontSlot = 1;
constexpr uint32_t kWhite = 0xFFFFFF;

// A missing text becomes an empty string, since the result goes straight into a %s.
const char* unitWord(int number) {
    const char* t = messageText(number);
    return t ? t : "";
}

// A repeated id keeps its first index, so each id goes out once per batch.
int addToList(RequestList& list, uint16_t id) {
    for (int i = 0; i < list.count; ++i)
        if (list.ids[i] == id) return i;
    if (list.count >= kRequestListCapacity) return 0;
    list.ids[list.count] = id;
    return list.count++;
}

void sendList(RequestList& list, int (CAgent::*send)(const uint16_t*, int)) {
    const uint32_t now = plat::tickCount();
    // The unsigned difference stays right when the tick count wraps past zero. An empty list
    // returns before lastSend changes, so idle frames do not delay the next batch.
    if (list.count <= 0 || now - list.lastSend < kRequestListPeriodMs) return;
    (s_agent.*send)(list.ids, list.count);
    list.count = 0;
    list.lastSend = now;
}

}  // namespace

const char* formatLargeAmount(int64_t amount) {
    // The parts are printed as 64-bit numbers: an amount of 2^31 hundred-millions or more
    // keeps its digits instead of wrapping.
    const int64_t h = amount / 100000000, t = amount / 10000 % 10000, r = amount % 10000;
    const char* u8 = unitWord(kTextHundredMillions);
    const char* u4 = unitWord(kTextTenThousands);
    char text[256];
    // Zero parts are left out with their unit word: 300000005 has h = 3, t = 0, r = 5 and prints
    // "3<970> 5". An amount of 0 reaches the last branch and prints "0".
    if (h != 0 && t != 0) {
        if (r == 0) std::snprintf(text, sizeof text, "%" PRId64 "%s %" PRId64 "%s", h, u8, t, u4);
        else std::snprintf(text, sizeof text, "%" PRId64 "%s %" PRId64 "%s %" PRId64, h, u8, t, u4, r);
    } else if (h != 0) {
        if (r == 0) std::snprintf(text, sizeof text, "%" PRId64 "%s", h, u8);
        else std::snprintf(text, sizeof text, "%" PRId64 "%s %" PRId64, h, u8, r);
    } else if (t != 0) {
        if (r == 0) std::snprintf(text, sizeof text, "%" PRId64 "%s", t, u4);
        else std::snprintf(text, sizeof text, "%" PRId64 "%s %" PRId64, t, u4, r);
    } else {
        std::snprintf(text, sizeof text, "%" PRId64, r);
    }
    copyTextDbcs(s_amountText, text, kAmountTextSize);
    return s_amountText;
}

int playBgm(const char* name) {
    if (name) {
        char path[sizeof s_musicPath];
        std::snprintf(path, sizeof path, "data/bgm/%s", name);
        // The path is built in a local buffer and checked first, so a missing file leaves the
        // remembered track untouched.
        if (!plat::fileExists(plat::nativePath(path))) return 0;
        std::memcpy(s_musicPath, path, sizeof s_musicPath);
    }
    // The path is already stored even when music is off, so playBgm(nullptr) can start that track
    // once the setting is on.
    if (s_clientConfig.musicOn && s_musicPath[0]) {
        s_music.Play(s_musicPath, 1);
        s_music.SetVolume(s_clientConfig.musicVolume * 10, 1);
    } else {
        s_music.Stop();
    }
    return 1;
}

int trackForMapMusicNumber(int number) {
    static const int kOldNumbering[9] = {2, 6, 0, 4, 3, 5, 7, 1, 8};
    // For example, 2 becomes track 0, 12 stays 12, and 16 gives -1.
    const int track = number >= 0 && number <= 8 ? kOldNumbering[number] : number;
    return track >= 0 && track < kMusicTrackCount ? track : -1;
}

int playMapBgm(int mapNumber, int byMap) {
    int tracks = 0;
    while (std::strcmp(kMusicNames[tracks], "end") != 0) ++tracks;
    int track = -1;
    // Table entries count from 1: entry 5 is track 4, and entry 0 becomes -1 and falls through to
    // the field's number.
    if (byMap && mapNumber >= 0 && mapNumber < kMusicTableSize) track = s_soundFx.m_musicTable[mapNumber] - 1;
    if (track < 0 || track >= tracks) {
        // The music list does not name this map: the map's own number chooses.
        track = trackForMapMusicNumber(s_field.musicNumber);
        if (track < 0 || track >= tracks) return 0;
    }
    return playBgm(kMusicNames[track]);
}

int startTitleBanner(SlideBanner& banner, const char* text, int top) {
    // Only an idle banner is filled, so a running one keeps its text and position.
    if (banner.state != kBannerIdle) return 0;
    banner.top = top;
    banner.state = kBannerSlidingIn;
    copyTextDbcs(banner.text, text, kBannerTextSize);
    banner.motion.start(s_screenWidth, 10, 20, 30, 0, 100);
    banner.motion.m_iSpeed = banner.motion.m_iTopSpeed;
    banner.motion.m_iHold = 500;
    banner.shade = 0;
    return 1;
}

void updateBanner(SlideBanner& banner) {
    switch (banner.state) {
        case kBannerSlidingIn:
            ++banner.shade;
            if (banner.motion.step(1)) {
                banner.state = kBannerHolding;
                banner.hold = 128;
                // Holding draws without shade; 64 is the value the slide-out counts down from.
                banner.shade = 64;
            }
            break;
        case kBannerHolding:
            // The hold is counted in calls, not milliseconds: the 128th call starts the slide-out.
            if (--banner.hold <= 0) {
                banner.state = kBannerSlidingOut;
                banner.motion.start(10, -s_screenWidth, 32, 40, 1, 100);
            }
            break;
        case kBannerSlidingOut:
            banner.shade -= 2;
            if (banner.motion.step(1)) banner.state = kBannerIdle;
            break;
        default: break;
    }
}

void drawBanner(SlideBanner& banner) {
    if (banner.state == kBannerIdle) return;
    // The font is set on the first draw, because the band's height below needs m_iFontHeight.
    if (s_bannerText.m_iFontHeight == 0) s_bannerText.SetFont(kBannerFontSlot, 1);
    const int bottom = banner.top + s_bannerText.m_iFontHeight + 15;
    if (banner.state == kBannerHolding) {
        halfFillRect(0, 0, banner.top, s_screenWidth - 1, bottom);
    } else {
        // Four shade steps make one blend level: 40 gives 10, and 64 or more gives the full 16.
        // The slide-out may take shade below zero, which counts as 0.
        const int level = banner.shade > 63 ? 16 : banner.shade < 1 ? 0 : std::min(banner.shade / 4, 16);
        blendFillRect(0, 0, banner.top, s_screenWidth - 1, bottom, level);
    }
    // The text goes through "%s" so that a percent sign in it is printed, not read as a format.
    s_bannerText.PrintPlain(banner.motion.m_iCurrent, banner.top + 10, kWhite, "%s", banner.text);
}

int addListAId(uint16_t id) { return addToList(s_requestListA, id); }
int addUniqueKey(uint16_t id) { return addToList(s_requestListB, id); }
void sendListARequest() { sendList(s_requestListA, &CAgent::sendIdBatch); }
void sendListBRequest() { sendList(s_requestListB, &CAgent::sendSlotList); }

void resetRequestLists() {
    s_requestListA = RequestList{};
    s_requestListB = RequestList{};
}

// The previous cursor may itself be 0, so an empty optional, not 0, marks a call that changed
// nothing.
std::optional<plat::CursorPicture> setCursorOnce(plat::CursorPicture cursor) {
    if (cursor == s_currentCursor) return std::nullopt;
    const plat::CursorPicture previous = s_currentCursor;
    showClientCursor(cursor);
    s_currentCursor = cursor;
    return previous;
}

void leaveAfterFadeOut() {
    // Called again each frame, this returns until the fade-out is done; any other fade is cut
    // short by stopFade.
    if (canvasFadeKind() == kFadeOut && !canvasFadeOutDone()) return;
    s_canvas.stopFade();
    setSubState(kPhaseLeave, kFadeNone);
}

void resetSceneUtils() {
    s_amountText[0] = '\0';
    // With the path empty, playBgm(nullptr) stops the music until a named track is played.
    s_musicPath[0] = '\0';
    s_mapTitleBanner = SlideBanner{};
    s_secondBanner = SlideBanner{};
    resetRequestLists();
    s_currentCursor = 0;
}
