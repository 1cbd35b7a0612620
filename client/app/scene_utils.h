#pragma once
// Small services the front-end modes, the in-game scene and many windows share: amounts in
// unit words, background music by file name or by map, the sliding map-title banner (and a
// second one of the same kind), two request lists that collect ids during a frame and go
// out at most once a second, and a cursor setter that skips repeated calls.
#include <cstdint>
#include <optional>

#include "engine/core/fixed_math.h"
#include "platform/cursor_picture.h"

// ---- Amounts ----
constexpr int kAmountTextSize = 40;
constexpr int kTextHundredMillions = 970;
constexpr int kTextTenThousands = 971;
// "1<970> 2345<971> 6789" for 123456789, in one shared buffer the next call overwrites.
const char* formatLargeAmount(int64_t amount);

// ---- Music ----
constexpr int kMusicTrackCount = 16;
// The tracks in their numbered order, then the end mark "end".
extern const char* const kMusicNames[kMusicTrackCount + 1];
extern char s_musicPath[256];
// Plays "data/bgm/<name>" looping when music is on, else stops the music; without a name
// the last track again. 0, with the music left as it was, when the file does not exist.
int playBgm(const char* name);
// The track of a map: by the map's entry in "data/bgm.dat", else by the map's own music
// number. 0 without a change when neither names a track.
int playMapBgm(int mapNumber, int byMap);
// A map's own music number as a track index: 0..8 through the old numbering, larger
// numbers as they are; -1 when that is no track.
int trackForMapMusicNumber(int number);

// ---- Banners ----
enum : int { kBannerSlidingIn = 0, kBannerHolding = 1, kBannerSlidingOut = 2, kBannerIdle = 3 };
constexpr int kBannerTextSize = 64;
struct SlideBanner {
    char text[kBannerTextSize] = {};
    int state = kBannerIdle;
    int hold = 0;
    int shade = 0;
    int top = 0;
    EaseMotion motion;
};
extern SlideBanner s_mapTitleBanner;
extern SlideBanner s_secondBanner;
// Starts the banner with the text (cut to 63 bytes on a character boundary); 0 while it
// is still showing another.
int startTitleBanner(SlideBanner& banner, const char* text, int top);
void updateBanner(SlideBanner& banner);
void drawBanner(SlideBanner& banner);

// ---- Request lists ----
constexpr int kRequestListCapacity = 32;
constexpr uint32_t kRequestListPeriodMs = 1000;
struct RequestList {
    int count = 0;
    uint16_t ids[kRequestListCapacity] = {};
    uint32_t lastSend = 0;
};
extern RequestList s_requestListA;
extern RequestList s_requestListB;
// The id's index in its list (found or added); 0 without adding when the list is full.
int addListAId(uint16_t id);
int addUniqueKey(uint16_t id);
// Once per play frame: sends the list when it holds ids and a second has passed.
void sendListARequest();
void sendListBRequest();
// Both lists empty with no send to wait out: the ids name the chests and names asked for on
// one connection, so the next login's first frame must not send them to its own server.
void resetRequestLists();

// ---- Cursor ----
// One of the client's cursors (client_cursors.h); the window shows it when the mouse moves.
extern plat::CursorPicture s_currentCursor;
// Sets the cursor unless it is the current one; the previous cursor, or none when the
// call changed nothing.
std::optional<plat::CursorPicture> setCursorOnce(plat::CursorPicture cursor);

// ---- Mode phases ----
// Phase 3 of a front-end mode: on to phase 4 once the fade-out has ended, at once when no
// fade-out runs.
void leaveAfterFadeOut();

void resetSceneUtils();
