#pragma once
// Writers of the costume data: "costume.dat" with its scrambled body, costume palette files
// in their three forms, the demo costume set (records, sprites, palettes and the kind-59
// item templates that name them) and the costume messages the server sends.
#include <cstdint>
#include <string>
#include <vector>

#include "client/data/item_model.h"
#include "testkit/net_frames.h"
#include "testkit/palette_writers.h"

namespace testkit {

using Bytes = std::vector<uint8_t>;

struct CostumeFileRecord {
    uint32_t index = 0, type = 1, series = 1, enhancement = 0, kept = 0;
    std::string text;
    std::string bodyNames[6];   // variants 0..4, default body palette
    std::string partNames[18];
};
struct CostumeFileOptions {
    int32_t seed = 0x2468ACE1;
    int32_t recordSize = 2004;
    int32_t storedCount = -1;   // -1: the number of records
    int64_t bodyCut = -1;       // >= 0: the scrambled body is cut to this many bytes
};
// A whole "costume.dat": 12 bytes not read, the seed word, the scrambled body.
Bytes costumeFile(const std::vector<CostumeFileRecord>& records, const CostumeFileOptions& options = {});

// Palette files: palettes of 1280 bytes (the first 512 of each hold the colours).
Bytes strided1280PltFile(const std::vector<Palette>& palettes);

// Frames the server sends.
Frame makeCostumeList(int32_t balance, const std::vector<uint16_t>& items, int announced = -1);
Frame makeCostumeBought(uint8_t result, int32_t balance, uint16_t value = 0);
struct CostumeBagContent {
    uint16_t count = 0;
    std::vector<uint16_t> items;       // slot i (the rest 0xffff)
    std::vector<uint8_t> firstBytes, secondBytes;
    uint16_t worn[2] = {0xffff, 0xffff};
    uint8_t wornSlot[2] = {0, 0};
};
Frame makeCostumeBag(const CostumeBagContent& bag);
Frame makeCostumeWear(uint8_t result, uint8_t index, uint16_t item, uint8_t slotByte);

// ---- The demo costumes ----
// Three costumes: 0 "Harbor Coat" (series 1), 1 "Night Guard" (series 10), 2 "Gale Wings"
// (type 5, series 14: winged, its wings come from the default wing files), each a kind-59
// template that names its costume index.
constexpr uint16_t kDemoCostumeFirstTemplate = 140;
constexpr int kDemoCostumeCount = 3;
constexpr uint16_t kDemoCostumeBodyColours[kDemoCostumeCount] = {0x001F, 0x7C1F, 0x03FF};  // RGB555
constexpr uint16_t kDemoWingColour = 0x7FE0;
std::vector<CostumeFileRecord> demoCostumeRecords();
// The template rows (class 59, costume index at the costume word).
struct DemoCostumeTemplate {
    uint16_t index;
    ItemTemplate row;
    const char* description;
};
std::vector<DemoCostumeTemplate> demoCostumeTemplates();
// Writes "data/costume.dat" and the costume sprites and palettes below root. With figures
// the bodies are hero figures of eight directions in the costume's colours (the demo data
// set); without, plain rectangles whose palette entry 1 is the costume's colour (tests).
void writeDemoCostumes(const std::string& root, bool figures = false);
// The costume word of a stored 534-byte-and-longer item record lies at this offset.
constexpr int kItemRecordCostumeIdAt = 650;

}  // namespace testkit
