#pragma once
// Localized names over the data tables: the walk over a language file's group lists,
// groups and entries, the overlay reader that takes one category of numbered texts into a
// list of (id, text) records, and the name overlays of items, prefixes, listings, skills
// and unit kinds. Language files are read from "data/language/japanese.llt", else from
// "language/japanese.llt".
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kLanguageHeaderMin = 24;

// One entry of a language file as the walk meets it; keyed entries have form != 0 and a key.
struct LanguageEntry {
    uint32_t category;
    uint32_t form;
    uint32_t index, second, third;
    const char* key;
    size_t keyLength;
    const char* text;
    size_t textLength;
};
// Walks a descrambled language file; the visitor sees every entry that lies wholly inside
// the file. False when the header is not valid.
bool walkLanguageFile(const std::vector<uint8_t>& file, void (*visit)(const LanguageEntry&, void*), void* context);
// Reads a language file whole in any form of the text frame (`loadTextFile`) and checks its
// header. False when it cannot be read; a file that is there but that no form makes a
// language file of is refused with a log line naming it.
bool readLanguageFile(const char* path, std::vector<uint8_t>& out);

int readTextFrameOverlay(const char* path, int category, uint8_t* entries, int capacity, int entrySize,
                         int* replaced, int* added, int* dropped);

// Category 67 into the names of the item templates whose id is the entry's index.
int applyItemNames();
// Category 68 into the descriptions of the templates whose id is the entry's index (at most
// 2047 characters).
int applyItemDescriptionsById();
// Category 67 into any table of `count` records of `recordSize` bytes with a u32 id at
// offset 0 and a name at offset 4 (at most 49 characters, never past the record).
int applyItemNamesToRecords(uint8_t* records, int count, int recordSize);
int applyItemPrefixNames(int prefixCount);
int applyItemListingNames();
// Categories 76, 77 and 78 into the skill records' name, description and second text.
void applySkillTexts();
// Category 129 of the language table (the main file, then the custom file) into the
// unit-kind names.
int applyJob2LanguageNames();
