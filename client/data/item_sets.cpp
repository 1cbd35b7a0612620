/*
 * Looks up item sets and their members, makes member items, reads their names and description
 * texts, and applies the item rules that depend on membership. An item carries its set number in
 * its flags; itemSetNumber extracts it, findItemSet turns it into a record view, and
 * getItemSetEntry finds the member by template, which the job and point rules then build on. Views
 * and member pointers refer directly to g_itemSetRecords and last only as long as it is unchanged.
 * Descriptions need setItemTextScenario first, and share one static buffer.
 */
#include "client/data/item_sets.h"

#include <cstring>
#include <string>
#include <vector>

#include "client/data/scenario_project.h"
#include "engine/core/error_box.h"
#include "engine/core/file.h"
#include "engine/core/text_bytes.h"
#include "engine/core/text_log.h"
#include "platform/fs.h"

// Bounds the place only; the member there may be empty, which isItemSetMemberEmpty tells.
const uint8_t* ItemSetRecord::getMember(int k) const {
    if (k < 0 || k >= kItemSetMembers) return nullptr;
    return b + kItemSetMembersAt + kItemSetMemberSize * k;
}

int ItemSetRecord::getBonus(int n, int k, ItemSetBonus& out) const {
    if (n < 1 || n > kItemSetMembers || k < 0 || k >= kItemSetBonusesPerCount) return 0;
    // Bonuses are grouped by the number of members n, counted from 1: n = 3, k = 1 skips two whole
    // groups and one entry. An empty entry still leaves 0xffff in out.code.
    const uint8_t* e = b + kItemSetBonusesAt + (n - 1) * kItemSetBonusesPerCount * kItemSetBonusSize + k * kItemSetBonusSize;
    out.code = readU16LE(e);
    if (out.code == 0xffff) return 0;
    for (int v = 0; v < 8; ++v) out.values[v] = readU16LE(e + 2 + 2 * v);
    return 1;
}

int ItemSetRecord::countBonuses(int n) const {
    int count = 0;
    ItemSetBonus bonus;
    // Empty entries add 0, so gaps between bonuses do no harm, and an n out of range gives 0 in
    // total.
    for (int k = 0; k < kItemSetBonusesPerCount; ++k) count += getBonus(n, k, bonus);
    return count;
}

int isItemSetMemberEmpty(const uint8_t* member) {
    const uint16_t t = itemSetMemberTemplate(member);
    return t == 0xffff;
}

int ItemSetRecord::countMembers() const {
    int count = 0;
    for (int k = 0; k < kItemSetMembers; ++k) count += !isItemSetMemberEmpty(getMember(k));
    return count;
}

const uint8_t* ItemSetRecord::findMember(uint16_t templateIndex) const {
    // Only as many places as there are filled members are searched, which relies on the filled
    // ones standing first.
    const int n = countMembers();
    for (int k = 0; k < n; ++k)
        if (itemSetMemberTemplate(getMember(k)) == templateIndex) return getMember(k);
    return nullptr;
}

int findItemSet(int setNumber, ItemSetRecord& out) {
    if (setNumber < 0 || setNumber >= g_itemSetCount) return 0;
    const size_t at = static_cast<size_t>(setNumber) * kItemSetRecordSize;
    if (at + kItemSetRecordSize > g_itemSetRecords.size()) return 0;
    // Set before the emptiness test, so out refers to the record even when the result is 0;
    // callers go by the result.
    out.b = g_itemSetRecords.data() + at;
    return out.id() != kEmptyItemSetId;
}

int itemSetNumber(const ItemInstance& item) {
    const uint32_t flags = item.flags();
    // Both bits are needed, since a piece item has 0x2 and also keeps a number in bits 6 to 16.
    // Set 5 gives 0x152, and 0x152 >> 6 is 5 again.
    if ((flags & 0x12) != 0x12) return -1;
    const ItemTemplate* t = getItemTemplate(item, 0);
    if (!t || t->noExtendedData() != 0) return -1;
    return static_cast<int>((flags >> 6) & 0x7ff);
}

// An item without a set gives number -1, which findItemSet refuses. The flags alone are not
// enough: the item's template must also be among the members, and the first match is returned.
const uint8_t* getItemSetEntry(const ItemInstance& item) {
    ItemSetRecord set;
    if (!findItemSet(itemSetNumber(item), set)) return nullptr;
    for (int k = 0; k < kItemSetMembers; ++k)
        if (itemSetMemberTemplate(set.getMember(k)) == item.templateIndex()) return set.getMember(k);
    return nullptr;
}

int isSetMemberItem(const ItemInstance& item) { return getItemSetEntry(item) != nullptr; }

// ---- Names, texts and made members ----

namespace {

// Stored names are 30 bytes with no promise of a terminator.
void copyStoredName(const uint8_t* at, char* out, size_t size) {
    if (!out || size == 0) return;
    // One byte more than the stored field, so a name that fills it completely still gets a
    // terminator.
    char name[kItemSetNameSize + 1];
    std::memcpy(name, at, kItemSetNameSize);
    name[kItemSetNameSize] = '\0';
    copyTextDbcs(out, name, size);
}

// A set member's value inside [lo, hi]: the percent of the range counted with both ends.
int memberRolled(int lo, int hi, int percent) {
    if (hi < lo) hi = lo;
    // For 10 to 19, 50 percent gives 10 + 10 * 50 / 100 = 15. At 100 percent the sum is 20, one
    // past the end, which the next line brings back to 19. A reversed range gives lo.
    const int v = lo + static_cast<int>(static_cast<int64_t>(hi - lo + 1) * percent / 100);
    return v > hi ? hi : v;
}

void rollMemberSlot(ItemInstance& out, const ItemTemplate& t, uint16_t slot, int percent) {
    // An item has rolled values only in slots 0 and 1; any other slot word means there is nothing
    // to roll.
    if (slot > 1) return;
    out.setValue(slot, static_cast<uint8_t>(memberRolled(t.u16(kTplValueRange + 4 * slot),
                                                         t.u16(kTplValueRange + 4 * slot + 2), percent)));
}

// Empty until a scenario is set, and readItemSetText gives null while it is.
std::string s_itemTextScenario;
// Holds one text at a time: a description must be used or copied before the next one is read.
char s_itemSetText[kItemSetTextSize];

}  // namespace

void ItemSetRecord::copyName(char* out, size_t size) const { copyStoredName(b + kItemSetNameAt, out, size); }

const char* ItemSetRecord::readDescription() const { return readItemSetText(descriptionOffset()); }

void ItemSetMember::copyName(char* out, size_t size) const { copyStoredName(b + kItemSetMemberNameAt, out, size); }

const char* ItemSetMember::readDescription() const { return readItemSetText(descriptionOffset()); }

int ItemSetMember::makeItem(ItemInstance& out, int setNumber) const {
    if (templateIndex() == 0xffff) return 0;
    // From the empty item: the exact image is 22 bytes and the made one names only its
    // fields, so the flags' kept bits and the lock are the empty item's, never leftovers.
    if (isExactImage()) {
        out.clear();
        std::memcpy(out.b, b, 22);
        // Everything else in the flags is dropped, so the set number is written into cleared bits;
        // the remainder of 2048 keeps it within its 11 bits.
        const uint32_t kept = out.flags() & (0x12u | 0xf8000000u);
        out.setFlags(kept | (static_cast<uint32_t>(setNumber) % 2048) << 6 | 0x12u);
        return 1;
    }
    // Built aside first because the template lookup needs an item, and out must not change if that
    // lookup fails.
    ItemInstance made;
    made.clear();
    made.setTemplateIndex(templateIndex());
    made.setCount(b[6]);
    const ItemTemplate* t = getItemTemplate(made, 0);
    // A member naming no template (a damaged item file) would reach the bag as an item
    // nothing can show or use: it is refused, the item given is left as it was, and the
    // caller's step gives nothing away.
    if (!t) {
        writeLog("set member: template %u is past the item table [set %d]", templateIndex(), setNumber);
        return 0;
    }
    out = made;
    out.setQuality(static_cast<uint8_t>(t->u16(kTplQualityBase)));
    const int p = percent();
    if (t->kind() == 203 || t->kind() == 244) {
        // These two kinds keep the percent itself as value 0 instead of a value rolled from the
        // template's range.
        out.setValue(0, static_cast<uint8_t>(p));
    } else {
        // The first empty option code ends the list. Both slots of an option use the same percent,
        // so a slot named twice gets the same value again.
        for (int i = 0; i < 4 && t->optionCode(i) != 0xffff; ++i) {
            rollMemberSlot(out, *t, t->optionSlotA(i), p);
            rollMemberSlot(out, *t, t->optionSlotB(i), p);
            // Has to follow the rolls, because it copies the value just rolled into the quality
            // and replaces the template's base quality.
            if (t->optionCode(i) == 36 && t->optionSlotB(i) < 2) out.setQuality(out.value(t->optionSlotB(i)));
        }
    }
    for (int i = 0; i < 3; ++i) {
        const uint16_t index = readU16LE(b + 10 + 4 * i);
        // Prefixes are stored without gaps, so the first empty index ends them.
        if (index == 0xffff) break;
        const ItemOptionRecord* r = getItemOptionRecord(index);
        const int pp = prefixPercent(i);
        // An index without a record still becomes a prefix of the item, with both values 0.
        const int a = r ? memberRolled(r->i16(6), r->i16(8), pp) : 0;
        const int bValue = r ? memberRolled(r->i16(10), r->i16(12), pp) : 0;
        out.setPrefix(i, index, static_cast<uint8_t>(a), static_cast<uint8_t>(bValue));
    }
    return 1;
}

void resetSetMemberWords() {
    for (int s = 0; s < g_itemSetCount; ++s) {
        const size_t at = static_cast<size_t>(s) * kItemSetRecordSize;
        // Stops at the first record that the stored bytes do not fully hold, so a count that is
        // too large writes nothing past the end.
        if (at + kItemSetRecordSize > g_itemSetRecords.size()) return;
        for (int k = 0; k < kItemSetMembers; ++k)
            writeU32LE(g_itemSetRecords.data() + at + kItemSetMembersAt + kItemSetMemberSize * k +
                           kItemSetMemberLoadWordAt,
                       0);
    }
}

void setItemTextScenario(const char* scenario) { s_itemTextScenario = scenario ? scenario : ""; }

const char* readItemSetTextFrom(const uint8_t* data, size_t size, uint32_t offset) {
    // The header must reach through byte 11, because the base of the texts is the 32-bit word at
    // byte 8.
    if (!data || size < 12) return nullptr;
    // Base and offset come from the file: the length and the text must lie inside it.
    const uint64_t at = uint64_t{readU32LE(data + 8)} + offset;
    if (at + 2 > size) return nullptr;
    // Each text is a 16-bit length followed by that many bytes, without a terminator.
    size_t n = readU16LE(data + at);
    if (at + 2 + n > size) return nullptr;
    if (n > kItemSetTextSize - 1) n = kItemSetTextSize - 1;
    std::memcpy(s_itemSetText, data + at + 2, n);
    s_itemSetText[n] = '\0';
    // A cut through a double-byte character leaves no half of it behind.
    s_itemSetText[charBoundary(s_itemSetText, static_cast<int>(n))] = '\0';
    return s_itemSetText;
}

const char* readItemSetText(uint32_t offset) {
    if (s_itemTextScenario.empty()) return nullptr;
    std::vector<uint8_t> bytes;
    {
        const int entered = enterScenarioFolder(s_itemTextScenario.c_str());
        cFILE file;
        const int opened = entered && file.Open("item.dat", "rb");
        // Done before either return below, so a missing folder or file still leaves the program in
        // its start folder.
        plat::setCurrentFolder(s_startDir);
        if (!opened || file.size() <= 0) return nullptr;
        bytes.resize(static_cast<size_t>(file.size()));
        // The whole file is read for each text and freed on return; the text survives because it
        // was copied to the static buffer.
        if (!file.Read(bytes.data(), bytes.size(), 1)) return nullptr;
    }
    return readItemSetTextFrom(bytes.data(), bytes.size(), offset);
}

// ---- Item rules that depend on set membership ----

int canJobWearItem(const ItemInstance& item, int job) {
    // A member's own job mask replaces the template's rule completely, and a job outside 0 to 31
    // is then refused. A mask of 0 means the member has no rule, and the template decides.
    if (const uint8_t* member = getItemSetEntry(item)) {
        const uint32_t mask = itemSetMemberJobMask(member);
        if (mask) return job >= 0 && job < 32 && ((mask >> job) & 1);
    }
    const ItemTemplate* t = getItemTemplate(item, 1);
    return t && canJobWearTemplate(*t, job);
}

int isJobRestrictedItem(const ItemInstance& item) {
    if (const uint8_t* member = getItemSetEntry(item); member && itemSetMemberJobMask(member)) return 1;
    const ItemTemplate* t = getItemTemplate(item, 1);
    if (!t) return 0;
    // All 26 low bits set means every job in the mask may wear it, so a single clear bit already
    // counts as a restriction.
    if ((t->u32(kTplJobMask) & 0x3ffffff) != 0x3ffffff) return 1;
    // Restricted when exactly one of the two bits is set; both or neither leaves the item open.
    const uint16_t forms = t->u16(kTplGenderRule) & 0x30;
    return forms == 0x10 || forms == 0x20;
}

int isPlainOptionedItem(const ItemInstance& item) {
    const ItemTemplate* t = getItemTemplate(item, 0);
    return t && !t->noExtendedData() && !isSetMemberItem(item) && item.prefix(0) != 0xffff && !countItemOptions(item);
}

namespace {

// What both point rules leave out: no template, not equipment-or-carried, set members,
// class 50 (unless kind 202) and special items.
bool countsForPoints(const ItemInstance& item, const ItemTemplate*& t) {
    // Also hands the template to the caller, which may use it only after a true result.
    t = getItemTemplate(item, 0);
    if (!t) return false;
    const uint16_t slotKind = getSlotKindForClass(t->itemClass());
    if (slotKind == 65534 || slotKind == 65535) return false;
    if (isSetMemberItem(item)) return false;
    if (t->itemClass() == 50 && t->kind() != 202) return false;
    return !isSpecialItem(item, 0);
}

}  // namespace

int getItemPoints(const ItemInstance& item) {
    const ItemTemplate* t = getItemTemplate(item, 0);
    // These kinds store their points in the two values with 255 as the base: values 2 and 10 give
    // 2 * 255 + 10 = 520. They bypass the exclusions below.
    if (t && (t->kind() == 252 || t->kind() == 253 || t->kind() == 254)) return item.value(0) * 255 + item.value(1);
    if (!countsForPoints(item, t)) return 0;
    if (item.count() == 0 || t->maxStack() > 1) return 0;
    int points = getItemRequiredLevel(item);
    // The two factors combine: a plain optioned piece of equipment of required level 30 gives 30 *
    // 2 * 20 = 1200.
    if (isPlainOptionedItem(item)) points *= 2;
    if (isEquipmentItem(item)) points *= 20;
    return points;
}

int getItemStackPoints(const ItemInstance& item) {
    const ItemTemplate* t = nullptr;
    if (!countsForPoints(item, t) || isEquipmentItem(item) || item.count() == 0) return 0;
    const int e = getItemRequiredLevel(item), c = item.count(), m = t->maxStack();
    // Keeps the division below from running with a zero stack size.
    if (m == 0) return 0;
    if (m == 1) return e / 10;
    // The fill percent is truncated first. At level 50 a full stack of 20 gives 50 * 100 / 1000 =
    // 5, the same as an unstackable item's 50 / 10, while 5 of 20 gives 50 * 25 / 1000 = 1.
    return e * (c * 100 / m) / 1000;
}
