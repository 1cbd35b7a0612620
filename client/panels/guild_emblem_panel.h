#pragma once
// Panel 24, the guild emblem editor: the guild composes its emblem from six parts, one page
// each (badge frame, badge palette, base shape, pattern, the two colours, outline palette),
// with a live preview at normal and three times its size. Parts the guild has not unlocked
// are covered and refused at submit. The server opens the editor (0x11f2); OK, after the
// checks and a confirmation (answer 1109), sends the emblem (0x1088); the result (0x11f3)
// closes it. No close button and no other panel closes it; Escape runs its own close, which
// sends nothing. Main thread only.
#include <cstdint>

#include "engine/ui/button_group.h"

constexpr int kEmblemHoverOwner = 34;
constexpr int kEmblemPages = 6;
constexpr int kEmblemNoCell = 0xFFFF;
constexpr int kEmblemOutsideGrid = 0xFFFE;
constexpr int kEmblemSubmitAnswer = 1109;
constexpr uint16_t kEmblemNoBadge = 0xFFFF;
constexpr uint8_t kEmblemNoShape = 0xFF;
constexpr int kEmblemBadgeKinds = 8;
constexpr int kEmblemPartPalettes = 30;

// The pages, in their order in the left column.
enum EmblemPage : int {
    kEmblemPageBadge = 0,
    kEmblemPageBadgePalette = 1,
    kEmblemPageShape = 2,
    kEmblemPagePattern = 3,
    kEmblemPageColours = 4,
    kEmblemPageOutline = 5,
};

// The 16-byte emblem record: the guild's emblem in GuildInfo and the body of 0x1088 from 8.
struct GuildEmblemRecord {
    uint16_t badge = kEmblemNoBadge;  // kind * 1000 + frame
    uint8_t badgePalette = 0;
    uint8_t baseShape = kEmblemNoShape;
    uint8_t pattern = 0;
    uint8_t colour1 = 0, colour2 = 0;
    uint8_t outlinePalette = 0;
    uint32_t unlockBits = 0;       // the guild's unlock bits; 0 in the editor's record
    uint32_t tail = 0xFFFFFFFF;    // 0xFFFFFFFF in the editor's record
};
constexpr int kGuildEmblemRecordSize = 16;
void writeGuildEmblemRecord(const GuildEmblemRecord& r, uint8_t out[kGuildEmblemRecordSize]);
GuildEmblemRecord readGuildEmblemRecord(const uint8_t in[kGuildEmblemRecordSize]);

// Unlock bits (the u32 at offset 8 of the guild's own emblem).
constexpr uint32_t kUnlockClass1 = 0x1;          // classes 1..3: 0x1, 0x2, 0x4
constexpr uint32_t kUnlockBadgeKind0 = 0x08;     // kinds 0..4: 0x08 .. 0x80
constexpr uint32_t kUnlockBadgeKind5 = 0x100;    // kinds 5..7: 0x100 .. 0x400

// The class 0..4 of a part, by its mark-file table (kMarkTableBadge, ..., guild_skills.h).
int emblemPartClass(int table, int index);
// Whether a base shape, pattern or badge may be used with these unlock bits.
bool isEmblemShapeUnlocked(uint32_t bits, int shape);
bool isEmblemPatternUnlocked(uint32_t bits, int pattern);
bool isEmblemBadgeUnlocked(uint32_t bits, int badge);
// The message of the first failed submit check (724, 735, 736, 737), 0 when all pass.
int emblemSubmitRefusal(const GuildEmblemRecord& r, uint32_t bits);
// The guild's unlock bits (its own emblem's u32 at 8).
uint32_t guildEmblemUnlockBits();

struct GuildEmblemPanel {
    cBUTTONGROUP pageButtons;
    int page = kEmblemPageBadge;
    int hoveredPage = kEmblemNoCell;
    int badgeKind = 0;
    GuildEmblemRecord record;
    int hoveredCell[kEmblemPages] = {kEmblemNoCell, kEmblemNoCell, kEmblemNoCell,
                                     kEmblemNoCell, kEmblemNoCell, kEmblemNoCell};
};
extern GuildEmblemPanel s_guildEmblemPanel;

// The cell of a page's grid under a screen point: its index, kEmblemNoCell between cells, or
// kEmblemOutsideGrid outside the grid area of pages 0, 2 and 3. The colour page numbers the
// second grid's cells from 256.
int emblemCellAt(int page, int x, int y);

// Message 0x11f2: the editor opens with a fresh record (nothing when it is open).
void openGuildEmblem();
void setGuildEmblemPage(int page);
// Its own close (Escape in play): nothing is sent, and an answer still on its way finds it closed.
void closeGuildEmblem();
int isGuildEmblemOpen();
void drawGuildEmblemPanel();
void updateGuildEmblem();
// The result message 0x11f3 while the editor is open: the extra-bag word's bit 16 cleared,
// then flag 0x10 clear closes the editor with box 723, set prints line 885. 0 when the
// editor is not open (nothing done).
int onGuildEmblemResult(uint8_t flags);
// Answer 1109: the pending bit raised and the record sent (0x1088).
int sendGuildEmblemRecord();

void installGuildEmblemPanel();
void resetGuildEmblemPanel();
