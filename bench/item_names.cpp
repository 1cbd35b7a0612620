// Item texts for a page of items: the coloured names of 300 items of every name rule
// (prefix words in each order, grade marks, quality marks, sets of plain and high-value
// prefixes), and descriptions built on a cache miss. The reference in the same run is
// snprintf of texts of the same lengths into buffers of the same size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/item_names.h"
#include "client/data/item_option_texts.h"
#include "client/data/text_table.h"
#include "testkit/item_writers.h"

namespace {

// The template (i % 6), the prefix count (i % 4) and the option records (modulo 12) all repeat
// after 12 items, so 300 items are 25 rounds of the same 12 combinations that differ only in
// serial.
constexpr int kItems = 300;
constexpr int kMessages = 2300;

struct ItemPage {
    // The message table holds raw pointers into these strings, so the vector must not grow or be
    // reassigned once the pointers are taken.
    std::vector<std::string> messageTexts;
    std::vector<char*> messages;
    std::vector<ItemInstance> items;
    std::vector<std::string> names, descriptions;  // what the builders gave, for the reference

    ItemPage() {
        resetItemTables();
        for (int n = 0; n < kMessages; ++n) messageTexts.push_back("message " + std::to_string(n));
        // Pointers are taken in a second pass, because a push_back that reallocates would move the
        // strings and leave earlier pointers dangling.
        for (auto& t : messageTexts) messages.push_back(t.data());
        g_textTables[kMessageSlot] = messages.data();
        s_loadTextData.m_counts[kMessageSlot] = kMessages;
        using testkit::TemplateSpec;
        const char* titles[] = {"Stone", "Long Sword", "Silver Ring", "Healing Draught", "Iron Helm", "Bow"};
        const uint16_t classes[] = {43, 0, 43, 43, 2, 1};
        for (uint16_t i = 0; i < 6; ++i) {
            // Only templates of a class other than 43 (1, 4 and 5) get fixed option 42; the others
            // carry 0xffff. Template 3 alone has no extended data, and required levels run from 0
            // to 25 in steps of 5.
            ItemTemplate& t = testkit::putItemTemplate(
                i, TemplateSpec{.id = i, .name = titles[i], .itemClass = classes[i], .noExtendedData = i == 3 ? 1u : 0u,
                                .fixedOption = classes[i] != 43 ? uint16_t{42} : uint16_t{0xffff},
                                .fixedValue = 12, .requiredLevel = static_cast<uint16_t>(5 * i), .jobMask = 0x3ff});
            t.setU16(130, 10);
            std::snprintf(reinterpret_cast<char*>(t.b + kTplDescription), 200,
                          "A %s as the smiths of the vale make it, worn by travellers on the old roads.", titles[i]);
        }
        // Records take indexes 10 to 21. Odd k gets code 42 and prefix class 1, even k code 7 and
        // class 0; the last three (19 to 21) have rank 10000.
        for (uint16_t k = 0; k < 12; ++k)
            testkit::putOptionRecord(testkit::OptionRecordSpec{
                .index = static_cast<uint16_t>(10 + k), .rank = static_cast<uint16_t>(k >= 9 ? 10000 : 0),
                .code = static_cast<uint16_t>(k % 2 ? 42 : 7), .minA = 1, .maxA = 20,
                .name = "Prefix" + std::to_string(k), .secondName = "Second" + std::to_string(k),
                .prefixClass = static_cast<uint16_t>(k % 2)});
        for (int i = 0; i < kItems; ++i) {
            testkit::ItemSpec s{.templateIndex = static_cast<uint16_t>(i % 6), .count = 1,
                                .serial = static_cast<uint32_t>(1000 + i)};
            const int prefixes = i % 4;
            // Steps of 5 modulo 12 keep an item's options distinct and alternate odd and even
            // records. Item 7 has 7 % 4 = 3 prefixes: records 17, 10 and 15.
            for (int p = 0; p < prefixes; ++p)
                s.options[p] = testkit::ItemOptionSpec{static_cast<uint16_t>(10 + (i + 5 * p) % 12), 7, 3};
            items.push_back(testkit::makeItem(s));
        }
        for (const ItemInstance& item : items) {
            // A null name is kept as an empty string, so names stays parallel to items.
            const char* n = buildItemName(item, 1);
            names.push_back(n ? n : "");
            // The reset comes before each description, as in the timed loop, so the stored text is
            // also one built on a miss.
            resetItemNames();
            descriptions.push_back(buildItemDescription(item, -1, 0, 0));
        }
    }
    // The message table points into this page: it is let go before the page is.
    ~ItemPage() {
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
    }
};

// Built on the first call, which each benchmark makes before its timed loop, and then shared by
// all four.
ItemPage& page() {
    static ItemPage p;
    return p;
}

void BM_ItemNamesPage(benchmark::State& state) {
    ItemPage& p = page();
    for (auto _ : state) {
        size_t total = 0;
        for (const ItemInstance& item : p.items) {
            // Nothing is reset between calls here, unlike in the description benchmark. A null
            // name adds zero to the total.
            const char* n = buildItemName(item, 1);
            total += n ? std::strlen(n) : 0;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ItemNamesPage);

void BM_SnprintfNamesPage(benchmark::State& state) {
    ItemPage& p = page();
    char out[kItemNameSize];
    for (auto _ : state) {
        size_t total = 0;
        // snprintf returns the full text length, so this total adds up the same lengths as the
        // strlen in BM_ItemNamesPage.
        for (const std::string& n : p.names) total += static_cast<size_t>(std::snprintf(out, sizeof out, "%s", n.c_str()));
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_SnprintfNamesPage);

void BM_ItemDescriptionsOnACacheMiss(benchmark::State& state) {
    ItemPage& p = page();
    for (auto _ : state) {
        size_t total = 0;
        for (const ItemInstance& item : p.items) {
            // The reset sits inside the timed loop, so its own cost is part of the figure for each
            // description.
            resetItemNames();
            total += std::strlen(buildItemDescription(item, -1, 0, 0));
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ItemDescriptionsOnACacheMiss);

void BM_SnprintfDescriptions(benchmark::State& state) {
    ItemPage& p = page();
    static char out[kItemDescriptionBufferSize];
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string& d : p.descriptions)
            total += static_cast<size_t>(std::snprintf(out, sizeof out, "%s", d.c_str()));
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_SnprintfDescriptions);

}  // namespace
