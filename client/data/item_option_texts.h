#pragma once
// The texts of item options: a template's option entries, its fixed options (and set
// bonuses) and an instance's prefixes, each made from an option-text template whose
// bracketed placeholders are replaced by coloured numbers. The templates are the two
// option-text tables of the text tables, started with built-in defaults.
#include <cstddef>
#include <cstdint>

#include "client/data/item_model.h"
#include "client/data/text_table.h"

constexpr size_t kOptionTextSize = 1024;
constexpr size_t kPrefixRangeTextSize = 512;

// A fixed option entry: an effect code (0xffff = none) and its eight values.
struct FixedOptionEntry {
    uint16_t code = 0xffff;
    uint16_t values[8] = {};
};
FixedOptionEntry readFixedOptionEntry(const uint8_t* image);

// The text of option entry `entry` (0..3) of the template (the instance's own when tpl is
// null); null when there is none. Code 150 gives "isWayPoint", code 211 "isItemPiece".
const char* buildOptionEntryText(int entry, const ItemInstance* item, const ItemTemplate* tpl);
// The per-code change of placeholder `placeholder` (0 for the first written).
void adjustOptionValue(int code, int placeholder, int& value);
const char* buildFixedOptionText(const FixedOptionEntry& entry);
// The text of a prefix entry (u16 index, valueA, valueB); withRange shows the prefix's range.
const char* buildItemOptionText(uint16_t prefixIndex, uint8_t valueA, uint8_t valueB, int withRange);
// The prefix with both values at the low bytes of its range maxima, shown with its range.
const char* getPrefixRangeText(uint16_t prefixIndex);
// 1 with out = the next prefix of the same code and quality class that job bit `jobBit`
// may have; 0 when there is none.
int findNextPrefix(int jobBit, uint16_t prefixIndex, uint16_t& out);

// Row of the template table with that id; null when none before the end row.
const OptionTextTemplate* findOptionTemplate(const OptionTextTemplate* table, int capacity, uint32_t id);

// The built-in option-text defaults (both template tables and the long texts), as the
// text tables start before "textData.dat" extends them.
void installDefaultOptionTexts();
constexpr int kDefaultOptionTemplateCount = 175;
constexpr int kDefaultOptionTemplateBCount = 357;
constexpr int kDefaultLongOptionCount = 29;
