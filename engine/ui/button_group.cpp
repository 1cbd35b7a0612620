/*
 * Runs groups of clickable entries, drawn either from sprite frames or as plain boxes with text. A
 * group is set up with Init or InitPlain, filled with AddButton or AddTextItem, then fed the mouse
 * and keys through Process or ProcessHover and shown with Draw. Processing sets each entry's hover
 * and pressed flags, and drawing picks frames or colours from them. Groups that use Process
 * compete for the mouse through s_buttonCapture: the one under the pointer holds it and the others
 * wait. The text object s_buttonText is shared by all groups.
 */
#include "engine/ui/button_group.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "engine/render/primitives.h"
#include "engine/render/render_target.h"
#include "engine/sprite/pixel_convert.h"
#include "engine/sprite/sprite.h"
#include "engine/core/text_bytes.h"
#include "engine/display/input_device.h"

cTEXT s_buttonText;
// 1 while some group holds the mouse. The holder also has its own m_bHoldsCapture set, which is
// how it tells its own capture from another group's.
int32_t s_buttonCapture = 0;
// Counted up by the holder on its Process calls; waiting groups watch it to see whether the holder
// is still running.
int32_t s_buttonCaptureBeat = 0;

namespace {
// In the order of the states in DrawPlainEntry: normal, hover, checked, disabled.
constexpr uint32_t kDefaultTextColours[4] = {0xC8C8C8, 0xFFFFFF, 0xFFFFFF, 0x808080};

// The copy comes from malloc and must go back through std::free, as Clear and SetTooltip do. Null
// for a null text or when memory runs out.
char* heapCopy(const char* text) {
    if (!text) return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* p = static_cast<char*>(std::malloc(n));
    if (p) std::memcpy(p, text, n);
    return p;
}
}  // namespace

// ---- entries -------------------------------------------------------------------------

void ButtonEntry::Init(const char* name, int id, int x, int y, int normal, int hover, int pressed, int checked,
                       int disabled, cSPRITE* sprite) {
    // Drawing does not select a font itself: it uses whatever s_buttonText was last given, and its
    // height places the captions.
    s_buttonText.SetFont(0, 1);
    m_iId = id;
    m_frameNormal = static_cast<uint16_t>(normal);
    m_frameHover = static_cast<uint16_t>(hover);
    m_framePressed = static_cast<uint16_t>(pressed);
    m_frameChecked = static_cast<uint16_t>(checked);
    m_frameDisabled = disabled;
    m_bEnabled = 1;
    m_bVisible = 1;
    m_bChecked = m_bPressed = m_bHover = 0;
    // A button none of whose frames exists gets an empty rectangle at its place: the sprite's
    // far-off stand-in for a missing frame is 10000 pixels wide, and once the button is moved
    // on screen it would take every press.
    FrameRect r{0, 0, 0, 0};
    // The first frame that exists gives the clickable area, tried in the order normal, hover,
    // pressed, checked, so the area does not change with the state. It is measured at 100 percent.
    // Without a sprite the rectangle is the single point (x, y).
    if (sprite) {
        for (uint16_t f : {m_frameNormal, m_frameHover, m_framePressed, m_frameChecked}) {
            FrameRect found{};
            if (f != kNoFrame && sprite->GetFrameRect(f, &found, 100)) {
                r = found;
                break;
            }
        }
    }
    m_iLeft = r.left + x;
    m_iTop = r.top + y;
    m_iRight = r.right + x;
    m_iBottom = r.bottom + y;
    m_iX = x;
    m_iY = y;
    m_iOffsetX = m_iOffsetY = 0;
    m_iPressOffsetX = m_iPressOffsetY = 0;
    m_iCaptionPressOffsetX = m_iCaptionPressOffsetY = 0;
    // -1 in both halves of a pair means no fixed caption place, and DrawSpriteEntry then uses the
    // group's alignment.
    m_iCaptionX = m_iCaptionY = m_iCaptionAltX = m_iCaptionAltY = -1;
    m_iCaptionShadow = 1;
    m_iHotKey = kNoHotKey;
    m_captionColour = 0xFFFFFF;
    // The tooltip is left alone here, so an entry given new values by SetButton keeps its old one.
    copyTextDbcs(m_szCaption, name ? name : "", sizeof m_szCaption);
}

void ButtonEntry::Clear() {
    std::free(m_pTooltip);
    m_pTooltip = nullptr;
}

void ButtonEntry::SetTooltip(const char* text) {
    // A null text therefore just removes the tooltip.
    std::free(m_pTooltip);
    m_pTooltip = heapCopy(text);
}

void ButtonEntry::Move(int x, int y) {
    // 0xFFFF keeps that axis where it is. The far edges move by the same distance as the near
    // ones, so the size is kept: left 10 and right 59 moved to x = 100 become 100 and 149.
    const int nx = x == 0xFFFF ? m_iLeft : x, ny = y == 0xFFFF ? m_iTop : y;
    m_iRight += nx - m_iLeft;
    m_iBottom += ny - m_iTop;
    m_iLeft = nx;
    m_iTop = ny;
    m_iX = x == 0xFFFF ? m_iX : x;
    m_iY = y == 0xFFFF ? m_iY : y;
}

void ButtonEntry::SetRect(int x, int y, int width, int height) {
    m_iLeft = x;
    m_iTop = y;
    m_iRight = x + width;
    m_iBottom = y + height;
}

void ButtonEntry::SetRectKeep(int x, int y, int width, int height) {
    SetRect(x == 0xFFFF ? m_iLeft : x, y == 0xFFFF ? m_iTop : y, width, height);
}

void ButtonEntry::SetSize(int width, int height) {
    m_iRight = m_iLeft + width;
    m_iBottom = m_iTop + height;
}

void ButtonEntry::SetTextStyle(uint32_t colour, int shadow) {
    m_captionColour = colour;
    m_iCaptionShadow = shadow;
}

void ButtonEntry::SetState(int checked, int pressed, int hover) {
    m_bChecked = static_cast<uint8_t>(checked);
    m_bPressed = static_cast<uint8_t>(pressed);
    m_bHover = static_cast<uint8_t>(hover);
}

bool ButtonEntry::HitTest(int x, int y) const {
    // The offset is taken from the point instead of being added to the rectangle. With left 10,
    // right 59 and offset 20, a mouse at 35 is tested as 15 and hits.
    x -= m_iOffsetX;
    y -= m_iOffsetY;
    return x >= m_iLeft && x <= m_iRight && y >= m_iTop && y <= m_iBottom;
}

bool ButtonEntry::IsHotKeyDown(const uint8_t* keys) const {
    // The range check also turns away values outside the 256-entry key table, and a null table
    // means no key is down.
    return keys && m_iHotKey >= 0 && m_iHotKey < 256 && keys[m_iHotKey];
}

// ---- the group -----------------------------------------------------------------------

cBUTTONGROUP::cBUTTONGROUP() { ResetPlainColours(); }

cBUTTONGROUP::~cBUTTONGROUP() { Release(); }

void cBUTTONGROUP::ResetPlainColours() {
    // Read from the colour globals at the time of the call. Init calls this again, so a group
    // constructed before those colours were set picks up their later values, and custom colours
    // must be set after Init.
    const uint16_t fills[4] = {0, s_colGreen128, s_colGreen, s_colGray64};
    SetPlainColors(kDefaultTextColours, fills);
}

void cBUTTONGROUP::Release() {
    if (m_pEntries) {
        // Goes over the whole capacity, not the count, because Reset drops entries without freeing
        // their tooltips.
        for (int i = 0; i < m_uCapacity; ++i) m_pEntries[i].Clear();
        delete[] m_pEntries;
    }
    m_pEntries = nullptr;
    m_uCapacity = 0;
    m_uCount = 0;
    m_uLastHovered = 0xFFFF;
    // Only the holder may clear the shared flag; otherwise releasing one group would take the
    // mouse from another.
    if (m_bHoldsCapture) s_buttonCapture = 0;
    m_bHoldsCapture = 0;
    m_iPressedId = -1;
}

void cBUTTONGROUP::Init(cSPRITE* sprite, int capacity, int mode, int captionAlignment, int listMode) {
    Release();
    // The sprite is borrowed: Release does not delete it, so it has to outlive the group's use of
    // it.
    m_pSprite = sprite;
    // A capacity of 0 or less gives no array, and AddButton and AddTextItem then return 0 because
    // the count already equals the capacity.
    m_uCapacity = static_cast<uint16_t>(capacity > 0 ? capacity : 0);
    m_pEntries = m_uCapacity ? new ButtonEntry[m_uCapacity] : nullptr;
    m_uMode = static_cast<uint16_t>(mode);
    m_uCaptionAlign = static_cast<uint16_t>(captionAlignment);
    m_bListMode = listMode;
    m_uCount = 0;
    m_iPressedId = -1;
    m_bHoldsCapture = 0;
    ResetPlainColours();
}

void cBUTTONGROUP::InitPlain(int capacity, int mode, int listMode) { Init(nullptr, capacity, mode, 0, listMode); }

void cBUTTONGROUP::Reset() {
    // Empties the group but keeps the array for refilling. Tooltips of dropped entries stay until
    // the slot is reused or the group is released.
    m_uCount = 0;
    m_uLastHovered = 0xFFFF;
    if (m_bHoldsCapture) s_buttonCapture = 0;
    m_bHoldsCapture = 0;
    m_iPressedId = -1;
}

int cBUTTONGROUP::AddButton(const char* name, int id, int x, int y, int normal, int hover, int pressed, int checked,
                            int disabled, const char* tooltip) {
    if (m_uCount >= m_uCapacity) return 0;
    ButtonEntry& e = m_pEntries[m_uCount++];
    e.Init(name, id, x, y, normal, hover, pressed, checked, disabled, m_pSprite);
    // The slot may have been used before a Reset; SetTooltip frees what it still holds.
    e.SetTooltip(tooltip);
    return 1;
}

int cBUTTONGROUP::AddTextItem(const char* caption, int id, int x, int y, int width, int height, const char* tooltip) {
    if (m_uCount >= m_uCapacity) return 0;
    ButtonEntry& e = m_pEntries[m_uCount++];
    s_buttonText.SetFont(0, 1);
    e.m_iId = id;
    e.m_bEnabled = 1;
    e.m_bVisible = 1;
    e.m_bChecked = e.m_bPressed = e.m_bHover = 0;
    e.m_iLeft = x;
    e.m_iTop = y;
    // Both edges belong to the item, as HitTest counts them: x = 10 and width 50 give 10 to 59,
    // which is 50 pixels.
    e.m_iRight = x + width - 1;
    e.m_iBottom = y + height - 1;
    e.m_iX = x;
    e.m_iY = y;
    e.m_iOffsetX = e.m_iOffsetY = 0;
    e.m_iCaptionX = e.m_iCaptionY = e.m_iCaptionAltX = e.m_iCaptionAltY = -1;
    e.m_iCaptionShadow = 1;
    e.m_iHotKey = kNoHotKey;
    e.m_captionColour = 0xFFFFFF;
    // Captions can come from data: cut to the field, never past it.
    copyTextDbcs(e.m_szCaption, caption ? caption : "", sizeof e.m_szCaption);
    e.SetTooltip(tooltip);
    return 1;
}

int cBUTTONGROUP::SetButton(int id, const char* name, int newId, int x, int y, int normal, int hover, int pressed,
                            int checked, int disabled) {
    ButtonEntry* e = Find(id);
    if (!e) return 0;
    // Starts the entry afresh under newId: flags, offsets, hot key, caption colour and caption
    // places go back to their defaults.
    e->Init(name, newId, x, y, normal, hover, pressed, checked, disabled, m_pSprite);
    return 1;
}

ButtonEntry* cBUTTONGROUP::Find(int id) {
    // The first match wins, so with repeated ids the later entries cannot be reached by id.
    for (int i = 0; i < m_uCount; ++i) {
        if (m_pEntries[i].m_iId == id) return &m_pEntries[i];
    }
    return nullptr;
}

int cBUTTONGROUP::FindIndex(int id) const {
    for (int i = 0; i < m_uCount; ++i) {
        if (m_pEntries[i].m_iId == id) return i;
    }
    // Not found is 0xFFFF here, while the group's HitTest uses -1.
    return 0xFFFF;
}

int cBUTTONGROUP::SetCheck(int id, int value) {
    ButtonEntry* e = Find(id);
    // A disabled entry keeps its check mark whatever is asked.
    if (!e || !e->m_bEnabled) return 0;
    // Mode 1 allows one checked entry: all marks are cleared first, those of disabled entries
    // included. A value of 0 leaves none checked, and -1 checks the entry.
    if (m_uMode == 1) {
        for (int i = 0; i < m_uCount; ++i) m_pEntries[i].m_bChecked = 0;
        e->m_bChecked = value == -1 ? 1 : static_cast<uint8_t>(value != 0);
        return 1;
    }
    // In mode 2 entries are independent, and -1 or 0xFFFF flips the mark. In other modes nothing
    // can be checked and the result is 0.
    if (m_uMode == 2) {
        e->m_bChecked = value == -1 || value == 0xFFFF ? !e->m_bChecked : static_cast<uint8_t>(value != 0);
        return 1;
    }
    return 0;
}

int cBUTTONGROUP::SetCheckByName(const char* name, int value) {
    if (!name) return 0;
    for (int i = 0; i < m_uCount; ++i) {
        // Ignores case. The match is passed on by id, so if ids repeat, the first entry with that
        // id is the one changed.
        if (strcasecmp(m_pEntries[i].m_szCaption, name) == 0) return SetCheck(m_pEntries[i].m_iId, value);
    }
    return 0;
}

// Makes one entry the only checked one within an id range, which lets a mode 2 group hold several
// exclusive sets. With sets 1 to 3 and 10 to 12, CheckOnly(11, 10, 12) leaves the first set as it
// was. Mode 1 clears the whole group anyway. The range is cleared even when id is not found.
int cBUTTONGROUP::CheckOnly(int id, int first, int last) {
    for (int i = 0; i < m_uCount; ++i) {
        ButtonEntry& e = m_pEntries[i];
        if (e.m_bEnabled && e.m_iId >= first && e.m_iId <= last) e.m_bChecked = 0;
    }
    return SetCheck(id, 1);
}

void cBUTTONGROUP::UncheckAll() {
    for (int i = 0; i < m_uCount; ++i) m_pEntries[i].m_bChecked = 0;
}

// The by-id setters: the first entry with the id, nothing when there is none.
#define DV_BY_ID(...)          \
    ButtonEntry* e = Find(id); \
    if (!e) return 0;          \
    __VA_ARGS__;               \
    return 1

int cBUTTONGROUP::EnableButton(int id) { DV_BY_ID(e->m_bEnabled = 1); }
int cBUTTONGROUP::DisableButton(int id) { DV_BY_ID(e->m_bEnabled = 0); }
int cBUTTONGROUP::ShowButton(int id) { DV_BY_ID(e->Show()); }
int cBUTTONGROUP::HideButton(int id) { DV_BY_ID(e->Hide()); }
int cBUTTONGROUP::SetFrames(int id, int normal, int hover, int pressed, int checked, int disabled) {
    DV_BY_ID(e->m_frameNormal = static_cast<uint16_t>(normal); e->m_frameHover = static_cast<uint16_t>(hover);
             e->m_framePressed = static_cast<uint16_t>(pressed); e->m_frameChecked = static_cast<uint16_t>(checked);
             e->m_frameDisabled = disabled);
}
int cBUTTONGROUP::SetHotKey(int id, int key) { DV_BY_ID(e->m_iHotKey = key); }
int cBUTTONGROUP::MoveButton(int id, int x, int y) { DV_BY_ID(e->Move(x, y)); }
int cBUTTONGROUP::SetButtonRect(int id, int x, int y, int width, int height) { DV_BY_ID(e->SetRect(x, y, width, height)); }
int cBUTTONGROUP::SetButtonRectKeep(int id, int x, int y, int width, int height) {
    DV_BY_ID(e->SetRectKeep(x, y, width, height));
}
int cBUTTONGROUP::SetButtonSize(int id, int width, int height) { DV_BY_ID(e->SetSize(width, height)); }
int cBUTTONGROUP::SetButtonOffset(int id, int dx, int dy) { DV_BY_ID(e->m_iOffsetX = dx; e->m_iOffsetY = dy); }
int cBUTTONGROUP::SetButtonPressOffset(int id, int dx, int dy) {
    DV_BY_ID(e->m_iPressOffsetX = dx; e->m_iPressOffsetY = dy);
}
int cBUTTONGROUP::SetButtonCaptionPressOffset(int id, int dx, int dy) {
    DV_BY_ID(e->m_iCaptionPressOffsetX = dx; e->m_iCaptionPressOffsetY = dy);
}
int cBUTTONGROUP::SetButtonPressOffsets(int id, int dx, int dy) {
    // Image and caption get the same shift, so they move as one when pressed.
    DV_BY_ID(e->m_iPressOffsetX = e->m_iCaptionPressOffsetX = dx; e->m_iPressOffsetY = e->m_iCaptionPressOffsetY = dy);
}
int cBUTTONGROUP::SetButtonCaptionPos(int id, int x, int y) { DV_BY_ID(e->m_iCaptionX = x; e->m_iCaptionY = y); }
int cBUTTONGROUP::SetButtonCaptionPosAlt(int id, int x, int y) {
    DV_BY_ID(e->m_iCaptionAltX = x; e->m_iCaptionAltY = y);
}
int cBUTTONGROUP::SetButtonTextStyle(int id, uint32_t colour, int shadow) { DV_BY_ID(e->SetTextStyle(colour, shadow)); }
int cBUTTONGROUP::SetCaption(int id, const char* text) {
    DV_BY_ID(copyTextDbcs(e->m_szCaption, text ? text : "", sizeof e->m_szCaption));
}
int cBUTTONGROUP::SetButtonTooltip(int id, const char* text) { DV_BY_ID(e->SetTooltip(text)); }
int cBUTTONGROUP::GetButtonRect(int id, ButtonRect* out) {
    // The commas inside the braces split the macro's arguments, and __VA_ARGS__ puts them back
    // together. With a null out the call only tells whether the id exists.
    DV_BY_ID(if (out) *out = ButtonRect{e->m_iLeft, e->m_iTop, e->m_iRight, e->m_iBottom});
}

#undef DV_BY_ID

int cBUTTONGROUP::IsChecked(int id) {
    ButtonEntry* e = Find(id);
    return e ? e->m_bChecked : 0;
}
int cBUTTONGROUP::IsHover(int id) {
    ButtonEntry* e = Find(id);
    return e ? e->m_bHover : 0;
}
int cBUTTONGROUP::IsEnabled(int id) {
    ButtonEntry* e = Find(id);
    return e ? e->m_bEnabled : 0;
}
int cBUTTONGROUP::IsVisible(int id) {
    ButtonEntry* e = Find(id);
    return e ? e->m_bVisible & 0xFF : 0;
}
// The pointer belongs to the entry and ends with the next SetTooltip on it or the group's Release.
const char* cBUTTONGROUP::GetTooltip(int id) {
    ButtonEntry* e = Find(id);
    return e ? e->m_pTooltip : nullptr;
}

int cBUTTONGROUP::SetButtonPos(int id, int x, int y) {
    // Id -1 moves the whole array at once. 0xFFFF still keeps an axis, so SetButtonPos(-1, 0xFFFF,
    // 100) puts all entries on one row without changing their columns.
    if (id == -1) {
        for (int i = 0; i < m_uCapacity; ++i) m_pEntries[i].Move(x, y);
        return 1;
    }
    ButtonEntry* e = Find(id);
    if (!e) return 0;
    e->Move(x, y);
    return 1;
}

int cBUTTONGROUP::SetLastRect(int x, int y, int width, int height) {
    if (m_uCount == 0) return 0;
    m_pEntries[m_uCount - 1].SetRect(x, y, width, height);
    return 1;
}

int cBUTTONGROUP::SetLastSize(int width, int height) {
    if (m_uCount == 0) return 0;
    m_pEntries[m_uCount - 1].SetSize(width, height);
    return 1;
}

void cBUTTONGROUP::SetTextStyle(uint32_t colour, int shadow) {
    // Reaches only the entries added so far; later ones start with their defaults. The press
    // offset setters below work the same way.
    for (int i = 0; i < m_uCount; ++i) m_pEntries[i].SetTextStyle(colour, shadow);
}
void cBUTTONGROUP::SetPressOffset(int dx, int dy) {
    SetImagePressOffset(dx, dy);
    SetCaptionPressOffset(dx, dy);
}
void cBUTTONGROUP::SetImagePressOffset(int dx, int dy) {
    for (int i = 0; i < m_uCount; ++i) {
        m_pEntries[i].m_iPressOffsetX = dx;
        m_pEntries[i].m_iPressOffsetY = dy;
    }
}
void cBUTTONGROUP::SetCaptionPressOffset(int dx, int dy) {
    for (int i = 0; i < m_uCount; ++i) {
        m_pEntries[i].m_iCaptionPressOffsetX = dx;
        m_pEntries[i].m_iCaptionPressOffsetY = dy;
    }
}
void cBUTTONGROUP::SetGroupOffset(int dx, int dy) {
    // Covers unused slots too, but adding an entry sets its offset back to 0, so this has to be
    // called after the group is filled.
    for (int i = 0; i < m_uCapacity; ++i) {
        m_pEntries[i].m_iOffsetX = dx;
        m_pEntries[i].m_iOffsetY = dy;
    }
}
void cBUTTONGROUP::SetPlainColors(const uint32_t textColours[4], const uint16_t fillPixels[4]) {
    for (int i = 0; i < 4; ++i) {
        m_textColours[i] = textColours[i];
        m_fillPixels[i] = fillPixels[i];
        // The outline takes the text colour turned into a pixel, while the fills are handed over
        // as pixels already.
        m_outlinePixels[i] = packColorRef(textColours[i]);
    }
}
int cBUTTONGROUP::SetIdAt(int index, int id) {
    if (index < 0 || index >= m_uCount) return 0;
    m_pEntries[index].m_iId = id;
    return 1;
}

int cBUTTONGROUP::GetCheckedId() const {
    for (int i = 0; i < m_uCount; ++i) {
        // A checked entry that is disabled is passed over. GetCheckedCaption applies the same
        // test.
        if (m_pEntries[i].m_bEnabled && m_pEntries[i].m_bChecked) return m_pEntries[i].m_iId;
    }
    return -1;
}

int cBUTTONGROUP::GetCheckedCaption(char* out) const {
    for (int i = 0; i < m_uCount; ++i) {
        if (m_pEntries[i].m_bEnabled && m_pEntries[i].m_bChecked) {
            // Copies the whole caption field, not just up to the terminator, so out needs room for
            // its full size.
            if (out) std::memcpy(out, m_pEntries[i].m_szCaption, sizeof m_pEntries[i].m_szCaption);
            return 1;
        }
    }
    return 0;
}

int cBUTTONGROUP::HitTest(int x, int y) const {
    for (int i = 0; i < m_uCount; ++i) {
        // Returns an index and counts hidden and disabled entries too; GetIdAt returns an id and
        // asks for usable entries only.
        if (m_pEntries[i].HitTest(x, y)) return i;
    }
    return -1;
}

int cBUTTONGROUP::GetIdAt(int x, int y) const {
    for (int i = 0; i < m_uCount; ++i) {
        if (m_pEntries[i].Usable() && m_pEntries[i].HitTest(x, y)) return m_pEntries[i].m_iId;
    }
    return -1;
}

ButtonEntry* cBUTTONGROUP::GetHoverEntry() {
    // 0xFFFF, the mark for none, is never below the 16-bit count, so it gives null.
    return m_uLastHovered < m_uCount ? &m_pEntries[m_uLastHovered] : nullptr;
}

const char* cBUTTONGROUP::GetHoverTooltip() {
    ButtonEntry* e = GetHoverEntry();
    // m_uLastHovered stays set after the mouse has left, so the hover flag decides whether the
    // tooltip still applies.
    return e && e->m_bHover ? e->m_pTooltip : nullptr;
}

// ---- per frame -----------------------------------------------------------------------

int cBUTTONGROUP::Process(int mouseX, int mouseY, const uint8_t* keys, int pressedNow, int buttonDown,
                          int checkOnClick) {
    m_bHotKeyFired = 0;
    // A press held while an overlay took the buttons is the overlay's, whether or not this
    // group was fed in those frames: the withheld button is no release of it. Dropped before
    // a hot key answers, so no call leaves it behind.
    if (m_uPressWithheld != s_buttonsWithheld) m_iPressedId = -1;
    for (int i = 0; keys && i < m_uCount; ++i) {
        const ButtonEntry& e = m_pEntries[i];
        // A hot key returns its entry's id before any mouse work: hover and pressed flags stay as
        // they were and no check mark changes. It answers on each call while the key is down;
        // m_bHotKeyFired lets the caller tell it from a click.
        if (e.m_iHotKey != kNoHotKey && e.Usable() && e.IsHotKeyDown(keys)) {
            m_bHotKeyFired = 1;
            return e.m_iId;
        }
    }
    // A button that went down elsewhere and is dragged in does not start a press here, nor does it
    // take the mouse.
    if (buttonDown && !pressedNow && s_buttonCapture == 0) return -1;
    if (s_buttonCapture == 0) {
        // Nobody holds the mouse, so the watch on the holder starts from zero and old counts
        // cannot shorten the next wait.
        s_buttonCaptureBeat = 0;
        m_iStallCount = 0;
        m_iLastBeat = 0;
    } else if (!m_bHoldsCapture) {
        // A holder that stopped calling (its screen closed) loses the mouse after three calls.
        if (s_buttonCaptureBeat == m_iLastBeat) {
            if (++m_iStallCount >= 3) {
                s_buttonCapture = 0;
                s_buttonCaptureBeat = 0;
                m_iLastBeat = 0;
                m_iStallCount = 0;
            }
        } else {
            m_iLastBeat = s_buttonCaptureBeat;
            m_iStallCount = 0;
        }
        return -1;
    } else {
        // Tells the waiting groups that the holder is alive.
        ++s_buttonCaptureBeat;
    }

    int result = -1;
    bool anyUnder = false;
    for (int i = 0; i < m_uCount; ++i) {
        ButtonEntry& e = m_pEntries[i];
        if (!e.Usable() || !e.HitTest(mouseX, mouseY)) {
            // The press stays with its entry, which shows pressed only while under the mouse.
            e.m_bPressed = 0;
            e.m_bHover = 0;
            continue;
        }
        anyUnder = true;
        // No press is pending, so the entry is merely hovered or is being pressed now. Since -1
        // stands for no press, an entry must not use it as its id.
        if (m_iPressedId == -1) {
            m_bHoldsCapture = 1;
            s_buttonCapture = 1;
            m_uLastHovered = static_cast<uint16_t>(i);
            e.m_bPressed = static_cast<uint8_t>(buttonDown != 0);
            e.m_bHover = 1;
            if (pressedNow) {
                m_iPressX = mouseX;
                m_iPressY = mouseY;
                // Set at once, so where entries overlap, the first one in the list takes the press
                // and the later ones no longer enter this branch.
                m_iPressedId = e.m_iId;
                m_uPressWithheld = s_buttonsWithheld;
            }
        } else if (!buttonDown) {
            // A click needs press and release on the same entry: pressing id 3 and letting go over
            // id 4 returns -1. The -1 given to SetCheck flips the mark in mode 2 and sets it in
            // mode 1.
            if (e.m_iId == m_iPressedId) {
                result = e.m_iId;
                if (checkOnClick) SetCheck(e.m_iId, -1);
            }
            m_iPressedId = -1;
            e.m_bPressed = 0;
            e.m_bHover = 1;
        } else if (e.m_iId == m_iPressedId) {
            e.m_bPressed = 1;
            e.m_bHover = 1;
        }
    }
    // Also ends a press that was let go outside every entry.
    if (!buttonDown) m_iPressedId = -1;
    // The mouse is given up only when no entry is under it and no press is pending. A press
    // dragged off its entry keeps the capture, so other groups do not react until the button is
    // let go.
    if (m_bHoldsCapture && !anyUnder && m_iPressedId == -1) {
        m_bHoldsCapture = 0;
        s_buttonCapture = 0;
    }
    return result;
}

// A simpler form of Process without capture or a pending press: it returns the entry under the
// mouse on each call while the button is down, not on release. Where entries overlap, the last one
// in the list is returned.
int cBUTTONGROUP::ProcessHover(int mouseX, int mouseY, const uint8_t* keys, int buttonDown) {
    int result = -1;
    for (int i = 0; i < m_uCount; ++i) {
        ButtonEntry& e = m_pEntries[i];
        if (e.m_iHotKey != kNoHotKey && e.IsHotKeyDown(keys)) return e.m_iId;
        if (e.Usable() && e.HitTest(mouseX, mouseY)) {
            m_uLastHovered = static_cast<uint16_t>(i);
            e.m_bPressed = static_cast<uint8_t>(buttonDown != 0);
            e.m_bHover = 1;
            if (buttonDown) result = e.m_iId;
        } else {
            e.m_bPressed = 0;
            e.m_bHover = 0;
        }
    }
    return result;
}

// ---- drawing -------------------------------------------------------------------------

void cBUTTONGROUP::Draw() {
    for (int i = 0; i < m_uCount; ++i) {
        ButtonEntry& e = m_pEntries[i];
        if (!(e.m_bVisible & 0xFF)) continue;
        if (m_pSprite) DrawSpriteEntry(e);
        else DrawPlainEntry(e);
    }
}

void cBUTTONGROUP::DrawSpriteEntry(ButtonEntry& e) {
    int imageX = e.m_iX + e.m_iOffsetX, imageY = e.m_iY + e.m_iOffsetY;
    // The edges are inclusive, hence the 1: top 10 and bottom 29 are 20 rows, or 10 at a scale of
    // 50. With a font height of 12, the 20 rows put the caption 4 below the top.
    const int rowHeight = (std::abs(e.m_iBottom - e.m_iTop) + 1) * m_iScaleY / 100;
    int captionX = e.m_iLeft + e.m_iOffsetX + ((std::abs(e.m_iRight - e.m_iLeft) + 1) >> 1);
    // Signed halving: a caption taller than its button is centred over it, not sent off screen.
    int captionY = e.m_iTop + e.m_iOffsetY + ((rowHeight - s_buttonText.m_iFontHeight) >> 1) - e.m_iCaptionShadow;
    const bool placed = e.m_iCaptionX != -1 || e.m_iCaptionY != -1 || e.m_iCaptionAltX != -1 || e.m_iCaptionAltY != -1;
    if (e.m_iCaptionX != -1 || e.m_iCaptionY != -1) {
        captionX = e.m_iX + e.m_iOffsetX + e.m_iCaptionX;
        captionY = e.m_iY + e.m_iOffsetY + e.m_iCaptionY;
    }
    // The alternative place is applied second, so it wins when both are set. A pair counts as set
    // as soon as one half differs from -1, and the other half is then used as it is.
    if (e.m_iCaptionAltX != -1 || e.m_iCaptionAltY != -1) {
        captionX = e.m_iX + e.m_iOffsetX + e.m_iCaptionAltX;
        captionY = e.m_iY + e.m_iOffsetY + e.m_iCaptionAltY;
    }
    int frame;
    // A disabled entry uses its own frame only; hover, pressed and the press offsets are ignored.
    if (!e.m_bEnabled) {
        frame = e.m_frameDisabled;
    } else {
        frame = e.m_frameNormal;
        // Later tests override earlier ones, so pressed beats hover, and a missing frame falls
        // back to the one chosen before. Without a pressed frame the press offsets are not applied
        // either.
        if (e.m_bHover && e.m_frameHover != kNoFrame) frame = e.m_frameHover;
        if (e.m_bPressed && e.m_framePressed != kNoFrame) {
            frame = e.m_framePressed;
            imageX += e.m_iPressOffsetX;
            imageY += e.m_iPressOffsetY;
            captionX += e.m_iCaptionPressOffsetX;
            captionY += e.m_iCaptionPressOffsetY;
        }
    }
    const int effect = m_bDimmed ? 8 : 7;
    if (frame != kNoFrame) m_pSprite->Put(imageX, imageY, frame, m_iScaleX, m_iScaleY, effect, 32, 0);
    // Drawn over the state's frame, not in place of it, and at the same shifted position.
    if (e.m_bChecked && e.m_frameChecked != kNoFrame) {
        if (m_bDimmed) m_pSprite->Put(imageX, imageY, e.m_frameChecked, 100, 100, 8, 32, 0);
        else m_pSprite->Put(imageX, imageY, e.m_frameChecked, m_iScaleX, m_iScaleY, effect, 32, 0);
    }
    if (!e.m_szCaption[0]) return;
    char caption[kButtonCaptionSize + 16];
    // List mode puts the id in front with at least two digits: id 7 gives "07) ". The 16 extra
    // bytes hold the longest int and the two characters after it.
    if (m_bListMode) std::snprintf(caption, sizeof caption, "%.2d) %s", e.m_iId, e.m_szCaption);
    else std::snprintf(caption, sizeof caption, "%s", e.m_szCaption);
    // Paired with ResumeShadow at the end. The return for an empty caption comes before it, so the
    // pair stays balanced; a new early return must not go in between.
    s_buttonText.SuspendShadow(e.m_iCaptionShadow);
    if (placed) {
        s_buttonText.Print(captionX, captionY, e.m_captionColour, "%s", caption);
    } else if (m_uCaptionAlign == 0) {
        s_buttonText.PrintCenter(captionX, captionY, e.m_captionColour, "%s", caption);
    } else if (m_uCaptionAlign == 1) {
        // Starts 4 pixels right of the normal frame's width, whichever frame is shown, so the text
        // does not jump when the state changes. imageX already holds the press shift.
        s_buttonText.Print(imageX + m_pSprite->getFrameWidth(e.m_frameNormal) + 4, captionY, e.m_captionColour, "%s",
                           caption);
    } else if (m_uCaptionAlign == 2) {
        s_buttonText.Print(imageX + m_iCaptionOffset, captionY, e.m_captionColour, "%s", caption);
    }
    s_buttonText.ResumeShadow();
}

void cBUTTONGROUP::DrawPlainEntry(ButtonEntry& e) {
    // One index picks fill, outline and text colour. Disabled comes before checked, and checked
    // before hover, so a checked entry looks the same under the mouse.
    const int state = !e.m_bEnabled ? 3 : e.m_bChecked ? 2 : e.m_bHover ? 1 : 0;
    // A pressed entry moves one pixel right and down with its text. The press offsets of sprite
    // entries are not used here.
    const int d = e.m_bPressed ? 1 : 0;
    const int left = e.m_iLeft + e.m_iOffsetX + d, top = e.m_iTop + e.m_iOffsetY + d;
    const int right = e.m_iRight + e.m_iOffsetX + d, bottom = e.m_iBottom + e.m_iOffsetY + d;
    if (!m_bNoBox) {
        halfFillRect(m_fillPixels[state], left, top, right, bottom);
        drawRectOutline(m_outlinePixels[state], left, top, right, bottom, 1);
    }
    if (!e.m_szCaption[0]) return;
    char caption[kButtonCaptionSize + 16];
    if (m_bListMode) std::snprintf(caption, sizeof caption, "%.2d) %s", e.m_iId, e.m_szCaption);
    else std::snprintf(caption, sizeof caption, "%s", e.m_szCaption);
    // With top 10, bottom 29 and font height 12 the text starts at 10 + 9 - 6 = 13.
    const int y = top + (bottom - top) / 2 - s_buttonText.m_iFontHeight / 2;
    if (m_uCaptionAlign == 2) {
        s_buttonText.Print(left + 2, y, m_textColours[state], "%s", caption);
    } else if (m_uCaptionAlign == 1) {
        const int w = m_pSprite ? m_pSprite->getFrameWidth(e.m_frameNormal) : 0;
        // This alignment uses the entry's own caption colour; the other two take the colour of the
        // state.
        s_buttonText.Print(left + w + 6, y, e.m_captionColour, "%s", caption);
    } else {
        s_buttonText.PrintCenter(left + (right - left) / 2, y, m_textColours[state], "%s", caption);
    }
}

void resetButtonCapture() {
    // Frees the mouse for the next group that asks. It touches only the shared values: the groups'
    // own hold flags and pending presses stay as they are.
    s_buttonCapture = 0;
    s_buttonCaptureBeat = 0;
}
