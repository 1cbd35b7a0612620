/*
 * Turns plain actor records and batch entries into wire bytes and wraps those bytes in message
 * frames. Every record type has its own recordLayout table of bit fields, and pack walks that
 * table to fill a buffer of fixed size; the record writers then add the name, as a fixed field or
 * as packed bytes. The finished bytes go to makeCountedList or makeRecordMessage, which place them
 * behind the frame header. Adding or moving a field means editing its table and, if the record's
 * length changes, the size its writer hands to pack and the offset of any fixed name.
 */
#include "testkit/actor_record_writers.h"

#include <cstdio>
#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

// Ties a bit field to one member through a pointer to member, so a table row needs no accessor
// code of its own. Reading widens the member to 32 bits and writing narrows back to its type;
// neither checks the field's width, as pack does the masking.
template <class R, class M>
RecordField<R> value(const char* name, uint32_t offset, uint32_t wordBytes, uint32_t firstBit, uint32_t bitCount,
                     M R::*member) {
    return {name, offset, wordBytes, firstBit, bitCount,
            [member](const R& r) { return static_cast<uint32_t>(r.*member); },
            [member](R& r, uint32_t v) { r.*member = static_cast<M>(v); }};
}

// Flag bits that land in `flags` at flagShift.
template <class R>
RecordField<R> flag(const char* name, uint32_t offset, uint32_t wordBytes, uint32_t firstBit, uint32_t bitCount,
                    uint32_t flagShift) {
    // Computed before the lambdas so that both share it. The shift requires bitCount below 32. For
    // "flags 0xF0000" the count is 4 and flagShift 16, so the mask is 15 and bits 16..19 of
    // `flags` are the ones that travel.
    const uint32_t mask = (1u << bitCount) - 1u;
    // The captures are by value because the lambdas live on in a static table long after this call
    // has returned. The setter clears its own bits before adding the new ones, so setting one flag
    // leaves the rest of `flags` as they were.
    return {name, offset, wordBytes, firstBit, bitCount,
            [=](const R& r) { return (r.flags >> flagShift) & mask; },
            [=](R& r, uint32_t v) { r.flags = (r.flags & ~(mask << flagShift)) | ((v & mask) << flagShift); }};
}

// A status word fills its whole 32-bit word. The index counts from 0 while the field names count
// from 1, so "status 1" reads statusWords[0].
template <class R>
RecordField<R> status(const char* name, uint32_t offset, int index) {
    return {name, offset, 4, 0, 32, [=](const R& r) { return r.statusWords[index]; },
            [=](R& r, uint32_t v) { r.statusWords[index] = v; }};
}

// The type bits of a record that has one type only.
template <class R>
RecordField<R> fixedType(uint32_t type) {
    // The low two bits of the first word carry the type. The record has no member for it, so the
    // getter returns the constant and the setter does nothing; a test that sets this field and
    // reads it back gets the constant again. The closing true marks the field as a selector.
    return {"type", 0, 4, 0, 2, [=](const R&) { return type; }, [](R&, uint32_t) {}, true};
}

// Unlike fixedType, the type here is a member of the record, so the caller's value is what gets
// written. The selector mark has to be set afterwards because value leaves it false.
template <class R>
RecordField<R> shortType() {
    RecordField<R> f = value<R>("type", 0, 4, 0, 2, &R::type);
    f.selector = true;
    return f;
}

// Any width other than 4 is handled as 2 bytes, so the tables may use only those two. getWord
// makes the same choice, which keeps pack's read and write of a word matched.
void putWord(uint8_t* p, uint32_t wordBytes, uint32_t v) {
    if (wordBytes == 4) writeU32LE(p, v);
    else writeU16LE(p, static_cast<uint16_t>(v));
}
uint32_t getWord(const uint8_t* p, uint32_t wordBytes) { return wordBytes == 4 ? readU32LE(p) : readU16LE(p); }

// Packs the record's fields into `size` bytes, every other bit 0 or, filling gaps, 1.
template <class R>
Bytes pack(const R& r, uint32_t size, bool fillGaps) {
    // The fill goes in first and each field then replaces only its own bits, so whatever no field
    // claims still holds the fill at the end. The size must reach past the last word in the table,
    // since the loop does not check offsets against it.
    Bytes out(size, fillGaps ? 0xFF : 0x00);
    for (const RecordField<R>& f : recordLayout<R>()) {
        // maxValue doubles as the mask and treats 32-bit fields apart, because shifting 1u by 32
        // is undefined.
        const uint32_t mask = f.maxValue();
        // Several fields share one word, so the word is read back from the buffer each time to
        // keep the bits that earlier fields put there.
        uint32_t word = getWord(out.data() + f.offset, f.wordBytes);
        // Clears the field's bits, then sets them from the masked value. A field of 8 bits from
        // bit 2 holding 255 clears and sets 0x3FC. Values too wide lose their high bits instead of
        // spilling into a neighbour: an id of 2049 in 11 bits is written as 1.
        word = (word & ~(mask << f.firstBit)) | ((f.get(r) & mask) << f.firstBit);
        putWord(out.data() + f.offset, f.wordBytes, word);
    }
    return out;
}

// An override counts as soon as it is present, even when empty, and may hold zero bytes. The
// record's own name is read as a C string and so ends at its first zero.
std::string nameOf(const char* own, const RecordWriteOptions& o) { return o.name ? *o.name : std::string(own); }

// A fixed name field: the name, its terminator when there is room, then zero (or 1s).
constexpr size_t kNameField = 18;

// The buffer must already reach 18 bytes past `at`; nothing is grown here. With fillGaps the name
// "abc" gives the three letters, a zero and fourteen bytes of 0xFF.
void putFixedName(Bytes& out, uint32_t at, const std::string& name, bool fillGaps) {
    std::memset(out.data() + at, fillGaps ? 0xFF : 0x00, kNameField);
    // Longer names are cut at 18 bytes, which leaves no room for a terminator.
    const size_t n = name.size() < kNameField ? name.size() : kNameField;
    std::memcpy(out.data() + at, name.data(), n);
    // Needed when the fill is 0xFF, where nothing else would end the name.
    if (n < kNameField) out[at + n] = 0;
}

// Takes as many bytes as the name has plus one for the terminator, so a record with a packed name
// has no fixed length.
void appendPackedName(Bytes& out, const std::string& name) {
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
}

}  // namespace

// The full character record, 46 bytes before the name. The first three words are used to the last
// bit; gaps are bit 28 of the word at 12, and bits 0 and 28..31 of the word at 16.
template <>
const std::vector<RecordField<CharacterActorRecord>>& recordLayout() {
    using R = CharacterActorRecord;
    // Built on the first call and shared from then on, so callers may keep the returned reference.
    // The fields do not overlap, so their order does not change what pack writes. The other
    // layouts work the same way.
    static const std::vector<RecordField<R>> layout = {
        fixedType<R>(0),
        value<R>("hpRatio", 0, 4, 2, 8, &R::hpRatio),
        value<R>("maxHp", 0, 4, 10, 16, &R::maxHp),
        value<R>("side", 0, 4, 26, 2, &R::side),
        value<R>("pose", 0, 4, 28, 2, &R::pose),
        value<R>("updateFlag", 0, 4, 30, 1, &R::updateFlag),
        flag<R>("flag 0x4", 0, 4, 31, 1, 2),
        value<R>("weaponLook", 4, 4, 0, 4, &R::weaponLook),
        value<R>("wornValue", 4, 4, 4, 8, &R::wornValue),
        value<R>("secondLook", 4, 4, 12, 4, &R::secondLook),
        value<R>("thirdLook", 4, 4, 16, 2, &R::thirdLook),
        value<R>("wornSmallValue", 4, 4, 18, 3, &R::wornSmallValue),
        value<R>("id", 4, 4, 21, 11, &R::id),
        value<R>("absorb", 8, 4, 0, 14, &R::absorb),
        value<R>("job", 8, 4, 14, 10, &R::job),
        value<R>("mount", 8, 4, 24, 5, &R::mount),
        value<R>("privilege", 8, 4, 29, 3, &R::privilege),
        value<R>("restDirection", 12, 4, 0, 3, &R::restDirection),
        value<R>("scale", 12, 4, 3, 5, &R::scale),
        value<R>("level", 12, 4, 8, 14, &R::level),
        value<R>("wobbleKind", 12, 4, 22, 4, &R::wobbleKind),
        value<R>("creatureGuise", 12, 4, 26, 1, &R::creatureGuise),
        flag<R>("flag 0x20", 12, 4, 27, 1, 5),
        value<R>("auraKind", 12, 4, 29, 3, &R::auraKind),
        value<R>("guildId", 16, 4, 1, 12, &R::guildId),
        value<R>("badgeLeft", 16, 4, 13, 5, &R::badgeLeft),
        value<R>("badgeRight", 16, 4, 18, 5, &R::badgeRight),
        flag<R>("flags 0xF0000", 16, 4, 23, 4, 16),
        flag<R>("flag 0x4000", 16, 4, 27, 1, 14),
        value<R>("x", 20, 2, 0, 16, &R::x),
        value<R>("y", 22, 2, 0, 16, &R::y),
        status<R>("status 1", 24, 0),
        status<R>("status 2", 28, 1),
        status<R>("status 3", 32, 2),
        status<R>("status 4", 36, 3),
        status<R>("status 5", 40, 4),
        value<R>("titleIcon", 44, 2, 0, 16, &R::titleIcon),
    };
    return layout;
}

// The full creature record, 44 bytes before the name. The level sits in the first word here and
// the id in the second, at other bits than in the character record. The word at 8 has two gaps,
// bits 11..14 between owner and hit point ratio and bits 23..31 above it.
template <>
const std::vector<RecordField<CreatureActorRecord>>& recordLayout() {
    using R = CreatureActorRecord;
    static const std::vector<RecordField<R>> layout = {
        fixedType<R>(2),
        value<R>("absorbShare", 0, 4, 2, 10, &R::absorbShare),
        value<R>("level", 0, 4, 12, 14, &R::level),
        value<R>("scale", 4, 4, 0, 8, &R::scale),
        value<R>("side", 4, 4, 8, 2, &R::side),
        value<R>("direction", 4, 4, 10, 3, &R::direction),
        value<R>("appearFlag", 4, 4, 13, 1, &R::appearFlag),
        value<R>("id", 4, 4, 14, 11, &R::id),
        value<R>("isSummon", 4, 4, 25, 1, &R::isSummon),
        value<R>("ridden", 4, 4, 26, 1, &R::ridden),
        value<R>("ownerId", 8, 4, 0, 11, &R::ownerId),
        value<R>("hpRatio", 8, 4, 15, 8, &R::hpRatio),
        value<R>("maxHp", 12, 4, 0, 24, &R::maxHp),
        value<R>("jobAsSent", 16, 2, 0, 12, &R::jobAsSent),
        flag<R>("flag 0x20", 16, 2, 12, 1, 5),
        flag<R>("flag 0x80", 16, 2, 14, 1, 7),
        flag<R>("flag 0x8000", 16, 2, 15, 1, 15),
        value<R>("x", 18, 2, 0, 16, &R::x),
        value<R>("y", 20, 2, 0, 16, &R::y),
        value<R>("mapNpcSlot", 22, 2, 0, 16, &R::mapNpcSlot),
        status<R>("status 1", 24, 0),
        status<R>("status 2", 28, 1),
        status<R>("status 3", 32, 2),
        status<R>("status 4", 36, 3),
        status<R>("status 5", 40, 4),
    };
    return layout;
}

// The short record, 10 bytes before the name and without status words or hit points. Its first
// word is full; in the 16-bit word at 4 only bits 14 and 15 are unused. "flag 0x8000" travels at
// bit 13 here, not at bit 15 as in the creature records.
template <>
const std::vector<RecordField<ShortActorRecord>>& recordLayout() {
    using R = ShortActorRecord;
    static const std::vector<RecordField<R>> layout = {
        shortType<R>(),
        value<R>("kind", 0, 4, 2, 6, &R::kind),
        value<R>("restDirection", 0, 4, 8, 3, &R::restDirection),
        value<R>("id", 0, 4, 11, 11, &R::id),
        value<R>("side", 0, 4, 22, 2, &R::side),
        value<R>("scale", 0, 4, 24, 8, &R::scale),
        value<R>("jobAsSent", 4, 2, 0, 12, &R::jobAsSent),
        flag<R>("flag 0x10", 4, 2, 12, 1, 4),
        flag<R>("flag 0x8000", 4, 2, 13, 1, 15),
        value<R>("x", 6, 2, 0, 16, &R::x),
        value<R>("y", 8, 2, 0, 16, &R::y),
    };
    return layout;
}

// Holds no hit points or level, but a dead bit instead. The mount has 4 bits against 5 in the full
// record, so a mount of 16 would be packed as 0 here. The last field ends at byte 38, and the
// writer's 40 bytes leave two more as a gap.
template <>
const std::vector<RecordField<CompactCharacterRecord>>& recordLayout() {
    using R = CompactCharacterRecord;
    static const std::vector<RecordField<R>> layout = {
        fixedType<R>(0),
        value<R>("restDirection", 0, 4, 2, 3, &R::restDirection),
        value<R>("weaponLook", 0, 4, 5, 4, &R::weaponLook),
        value<R>("wornValue", 0, 4, 9, 8, &R::wornValue),
        value<R>("secondLook", 0, 4, 17, 4, &R::secondLook),
        value<R>("thirdLook", 0, 4, 21, 2, &R::thirdLook),
        value<R>("wornSmallValue", 0, 4, 23, 3, &R::wornSmallValue),
        value<R>("side", 0, 4, 26, 2, &R::side),
        value<R>("creatureGuise", 0, 4, 28, 1, &R::creatureGuise),
        flag<R>("flag 0x4", 0, 4, 29, 1, 2),
        flag<R>("flag 0x20", 0, 4, 30, 1, 5),
        value<R>("id", 4, 4, 0, 11, &R::id),
        value<R>("scale", 4, 4, 11, 5, &R::scale),
        value<R>("privilege", 4, 4, 16, 3, &R::privilege),
        value<R>("pose", 4, 4, 19, 2, &R::pose),
        value<R>("dead", 4, 4, 21, 1, &R::dead),
        value<R>("job", 4, 4, 22, 10, &R::job),
        value<R>("mount", 8, 4, 0, 4, &R::mount),
        value<R>("wobbleKind", 8, 4, 4, 4, &R::wobbleKind),
        value<R>("auraKind", 8, 4, 8, 3, &R::auraKind),
        value<R>("badgeLeft", 8, 4, 11, 5, &R::badgeLeft),
        value<R>("badgeRight", 8, 4, 16, 5, &R::badgeRight),
        flag<R>("flags 0xF0000", 8, 4, 22, 4, 16),
        flag<R>("flag 0x4000", 8, 4, 26, 1, 14),
        value<R>("x", 12, 2, 0, 16, &R::x),
        value<R>("y", 14, 2, 0, 16, &R::y),
        status<R>("status 1", 16, 0),
        status<R>("status 2", 20, 1),
        status<R>("status 3", 24, 2),
        status<R>("status 4", 28, 3),
        status<R>("status 5", 32, 4),
        value<R>("titleIcon", 36, 2, 0, 16, &R::titleIcon),
    };
    return layout;
}

// The fields cover bytes 0..11 and 16..35, so bytes 12..15 and 36..39 of the 40 written are gaps.
// Bit 26 of the first word, between side and isSummon, is also unnamed.
template <>
const std::vector<RecordField<CompactCreatureRecord>>& recordLayout() {
    using R = CompactCreatureRecord;
    static const std::vector<RecordField<R>> layout = {
        fixedType<R>(2),
        value<R>("direction", 0, 4, 2, 3, &R::direction),
        value<R>("id", 0, 4, 5, 11, &R::id),
        value<R>("scale", 0, 4, 16, 8, &R::scale),
        value<R>("side", 0, 4, 24, 2, &R::side),
        value<R>("isSummon", 0, 4, 27, 1, &R::isSummon),
        value<R>("ridden", 0, 4, 28, 1, &R::ridden),
        value<R>("dead", 0, 4, 29, 1, &R::dead),
        value<R>("jobAsSent", 4, 2, 0, 12, &R::jobAsSent),
        flag<R>("flag 0x20", 4, 2, 12, 1, 5),
        flag<R>("flag 0x80", 4, 2, 14, 1, 7),
        flag<R>("flag 0x8000", 4, 2, 15, 1, 15),
        value<R>("x", 6, 2, 0, 16, &R::x),
        value<R>("y", 8, 2, 0, 16, &R::y),
        value<R>("mapNpcSlot", 10, 2, 0, 16, &R::mapNpcSlot),
        status<R>("status 1", 16, 0),
        status<R>("status 2", 20, 1),
        status<R>("status 3", 24, 2),
        status<R>("status 4", 28, 3),
        status<R>("status 5", 32, 4),
    };
    return layout;
}

// Carries the same values as the short record in another order: id and job share the first word,
// while kind, side and scale fill the 16-bit word at 4. The fields end at byte 10 of the 12
// written.
template <>
const std::vector<RecordField<CompactShortRecord>>& recordLayout() {
    using R = CompactShortRecord;
    static const std::vector<RecordField<R>> layout = {
        shortType<R>(),
        value<R>("id", 0, 4, 2, 11, &R::id),
        value<R>("jobAsSent", 0, 4, 13, 12, &R::jobAsSent),
        value<R>("restDirection", 0, 4, 25, 3, &R::restDirection),
        flag<R>("flag 0x10", 0, 4, 28, 1, 4),
        flag<R>("flag 0x8000", 0, 4, 29, 1, 15),
        value<R>("kind", 4, 2, 0, 6, &R::kind),
        value<R>("side", 4, 2, 6, 2, &R::side),
        value<R>("scale", 4, 2, 8, 8, &R::scale),
        value<R>("x", 6, 2, 0, 16, &R::x),
        value<R>("y", 8, 2, 0, 16, &R::y),
    };
    return layout;
}

// Only 11 bits of the first word are the id. Its upper 5 bits and the whole word at 2 are gaps,
// which fillGaps turns to 1s.
template <>
const std::vector<RecordField<PositionEntry>>& recordLayout() {
    using R = PositionEntry;
    static const std::vector<RecordField<R>> layout = {
        value<R>("id", 0, 2, 0, 11, &R::id),
        value<R>("x", 4, 2, 0, 16, &R::x),
        value<R>("y", 6, 2, 0, 16, &R::y),
    };
    return layout;
}

// The id takes all 16 bits here, so values above 2047 survive, unlike in PositionEntry. Bytes 6
// and 7 are a gap ahead of the first status word, and only two status words are sent.
template <>
const std::vector<RecordField<PositionStateEntry>>& recordLayout() {
    using R = PositionStateEntry;
    static const std::vector<RecordField<R>> layout = {
        value<R>("id", 0, 2, 0, 16, &R::id),
        value<R>("x", 2, 2, 0, 16, &R::x),
        value<R>("y", 4, 2, 0, 16, &R::y),
        status<R>("status 1", 8, 0),
        status<R>("status 2", 12, 1),
    };
    return layout;
}

// Side shares the id's word at bits 11 and 12. An id of 5 with side 2 gives 5 + (2 << 11) = 0x1005
// in that word.
template <>
const std::vector<RecordField<PlaceholderEntry>>& recordLayout() {
    using R = PlaceholderEntry;
    static const std::vector<RecordField<R>> layout = {
        value<R>("id", 0, 2, 0, 11, &R::id),
        value<R>("side", 0, 2, 11, 2, &R::side),
        value<R>("mapNpcSlot", 2, 2, 0, 16, &R::mapNpcSlot),
        value<R>("x", 4, 2, 0, 16, &R::x),
        value<R>("y", 6, 2, 0, 16, &R::y),
    };
    return layout;
}

// The fixed form is 46 + 18 = 64 bytes whatever the name; the packed form is 46 bytes plus the
// name and its terminator.
Bytes writeCharacterActorRecord(const CharacterActorRecord& r, ActorNameForm form, const RecordWriteOptions& o) {
    Bytes out = pack(r, 46, o.fillGaps);
    if (form == ActorNameForm::Fixed) {
        out.resize(64);
        putFixedName(out, 46, nameOf(r.name, o), o.fillGaps);
    } else {
        appendPackedName(out, nameOf(r.name, o));
    }
    return out;
}

// The fixed form is 44 + 18 = 62 bytes. The packed form ends with two bytes more than a
// character's does, so the name "Wolf" gives 44 + 4 + 1 + 2 = 51 bytes. Leaving them out would
// shift every entry that follows in a list.
Bytes writeCreatureActorRecord(const CreatureActorRecord& r, ActorNameForm form, const RecordWriteOptions& o) {
    Bytes out = pack(r, 44, o.fillGaps);
    if (form == ActorNameForm::Fixed) {
        out.resize(62);
        putFixedName(out, 44, nameOf(r.name, o), o.fillGaps);
    } else {
        appendPackedName(out, nameOf(r.name, o));
        out.push_back(o.fillGaps ? 0xFF : 0);  // the two bytes after the name
        out.push_back(o.fillGaps ? 0xFF : 0);
    }
    return out;
}

// Takes no name form, as the name is packed in every case.
Bytes writeShortActorRecord(const ShortActorRecord& r, const RecordWriteOptions& o) {
    Bytes out = pack(r, 10, o.fillGaps);
    appendPackedName(out, nameOf(r.name, o));
    return out;
}

Bytes writeCompactCharacterRecord(const CompactCharacterRecord& r, const RecordWriteOptions& o) {
    return pack(r, 40, o.fillGaps);
}
Bytes writeCompactCreatureRecord(const CompactCreatureRecord& r, const RecordWriteOptions& o) {
    return pack(r, 40, o.fillGaps);
}
Bytes writeCompactShortRecord(const CompactShortRecord& r, const RecordWriteOptions& o) {
    return pack(r, 12, o.fillGaps);
}
Bytes writePositionEntry(const PositionEntry& e, const RecordWriteOptions& o) { return pack(e, 8, o.fillGaps); }
Bytes writePositionStateEntry(const PositionStateEntry& e, const RecordWriteOptions& o) {
    return pack(e, 16, o.fillGaps);
}
Bytes writePlaceholderEntry(const PlaceholderEntry& e, const RecordWriteOptions& o) { return pack(e, 8, o.fillGaps); }

// The variant's alternative picks the writer. The final std::get throws for an alternative not
// handled above it, so a new record kind needs a branch of its own here.
Bytes writeActorEntry(const ActorEntry& e, const RecordWriteOptions& o) {
    if (const auto* c = std::get_if<CharacterActorRecord>(&e))
        return writeCharacterActorRecord(*c, ActorNameForm::Packed, o);
    if (const auto* c = std::get_if<CreatureActorRecord>(&e))
        return writeCreatureActorRecord(*c, ActorNameForm::Packed, o);
    return writeShortActorRecord(std::get<ShortActorRecord>(e), o);
}

// Compact records carry no name, so an override in the options has no effect. The length depends
// on the kind: 40 bytes for characters and creatures, 12 for short records.
Bytes writeCompactActorRecord(const CompactActorRecord& r, const RecordWriteOptions& o) {
    if (const auto* c = std::get_if<CompactCharacterRecord>(&r)) return writeCompactCharacterRecord(*c, o);
    if (const auto* c = std::get_if<CompactCreatureRecord>(&r)) return writeCompactCreatureRecord(*c, o);
    return writeCompactShortRecord(std::get<CompactShortRecord>(r), o);
}

Frame makeCountedList(uint16_t opcode, const std::vector<Bytes>& entries, std::optional<uint16_t> count) {
    // The entries begin after the 6 bytes ahead of the count and the 2 bytes of the count itself.
    size_t total = 8;
    for (const Bytes& e : entries) total += e.size();
    // The frame length is a 16-bit value, so the entries together must not exceed 65527 bytes.
    Frame f = makeFrame(opcode, static_cast<uint16_t>(total));
    // The optional is tested, not its value, so an explicit 0 is written as 0. A given count
    // changes nothing else: every entry is still copied and the frame keeps its full length.
    writeU16LE(f.data() + 6, count ? *count : static_cast<uint16_t>(entries.size()));
    size_t at = 8;
    // Entries lie back to back with no padding or length between them, so a reader can find the
    // next one only by knowing where the current one ends.
    for (const Bytes& e : entries) {
        std::memcpy(f.data() + at, e.data(), e.size());
        at += e.size();
    }
    return f;
}

// Bytes ahead of `offset` stay as makeFrame left them. With a fixed character record at 8, the
// frame is 8 + 64 = 72 bytes and bytes 6 and 7 are not written here.
Frame makeRecordMessage(uint16_t opcode, const Bytes& record, uint32_t offset) {
    Frame f = makeFrame(opcode, static_cast<uint16_t>(offset + record.size()));
    std::memcpy(f.data() + offset, record.data(), record.size());
    return f;
}

namespace {

template <class T, class Write>
std::vector<Bytes> writeAll(const std::vector<T>& items, Write write) {
    std::vector<Bytes> out;
    // The options are spelled out because default arguments are not available through a function
    // pointer. Lists built this way have zero gaps and the records' own names; for anything else,
    // write the entries separately and pass them to makeCountedList.
    for (const T& item : items) out.push_back(write(item, RecordWriteOptions{}));
    return out;
}

}  // namespace

Frame makeActorEntryList(const std::vector<ActorEntry>& entries) {
    return makeCountedList(0x1179, writeAll(entries, writeActorEntry));
}
Frame makeActorEntryMessage(const ActorEntry& entry) { return makeRecordMessage(0x123a, writeActorEntry(entry)); }
Frame makeCompactRecordMessage(const CompactActorRecord& record) {
    return makeRecordMessage(0x114e, writeCompactActorRecord(record));
}
// Entries of different length may be mixed, so the type bits at the start of each one decide how
// far away the next lies.
Frame makeCompactRecordList(const std::vector<CompactActorRecord>& records) {
    return makeCountedList(0x1215, writeAll(records, writeCompactActorRecord));
}
// Each entry is 8 bytes, so three of them make a frame of 8 + 3 * 8 = 32 bytes.
Frame makePositionBatch(const std::vector<PositionEntry>& entries) {
    return makeCountedList(0x1177, writeAll(entries, writePositionEntry));
}
Frame makePositionStateBatch(const std::vector<PositionStateEntry>& entries) {
    return makeCountedList(0x117b, writeAll(entries, writePositionStateEntry));
}
Frame makePlaceholderBatch(const std::vector<PlaceholderEntry>& entries) {
    return makeCountedList(0x112a, writeAll(entries, writePlaceholderEntry));
}
Frame makeCharacterRecordMessage(const CharacterActorRecord& r, const RecordWriteOptions& o) {
    return makeRecordMessage(0x1122, writeCharacterActorRecord(r, ActorNameForm::Fixed, o), 8);
}
Frame makeCreatureRecordMessage(const CreatureActorRecord& r, const RecordWriteOptions& o) {
    return makeRecordMessage(0x112e, writeCreatureActorRecord(r, ActorNameForm::Fixed, o), 8);
}

// Members not assigned here keep the defaults of the record type. The name must not be null, since
// it is printed with %s.
CharacterActorRecord sampleCharacterRecord(uint16_t id, const char* name, uint16_t x, uint16_t y) {
    CharacterActorRecord r;
    r.id = id;
    r.hpRatio = 255;
    r.maxHp = 1000;
    // The three looks and the worn value are set to the highest number their fields can hold (4,
    // 8, 4 and 2 bits), which stands for nothing worn; leaving them at 0 would name a look.
    r.weaponLook = 15;
    r.wornValue = 255;
    r.secondLook = 15;
    r.thirdLook = 3;
    r.badgeLeft = r.badgeRight = 24;
    r.scale = 10;
    r.job = 1;
    r.x = x;
    r.y = y;
    // Bounded by the member's size, so a long name is cut and still ends with a zero.
    std::snprintf(r.name, sizeof r.name, "%s", name);
    return r;
}

// Takes no position, unlike the character sample: the creature stands at (2000, 600) until the
// caller moves it.
CreatureActorRecord sampleCreatureRecord(uint16_t id, const char* name) {
    CreatureActorRecord r;
    r.id = id;
    r.hpRatio = 255;
    r.maxHp = 500;
    r.scale = 100;
    r.jobAsSent = 210;
    r.x = 2000;
    r.y = 600;
    // The all-ones slot stands for no map NPC; 0 would be a slot number.
    r.mapNpcSlot = 0xffff;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    return r;
}

}  // namespace testkit
