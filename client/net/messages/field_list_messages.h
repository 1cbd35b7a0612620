#pragma once
// The server's messages of the field's small lists, decoded into plain records (values as
// sent): the chest list and a single chest, the passage markers, and the floating labels.
// Lists keep the entries wholly inside the frame; texts are copied terminated and cut on a
// character boundary.
#include <cstdint>

constexpr int kChestListMax = 255;   // bits 0-7 of the count word
constexpr int kMarkerListMax = 8190; // 8-byte entries a 16-bit frame can hold
constexpr int kLabelListMax = 255;   // a byte count
constexpr int kLabelTitleBytes = 25;
constexpr int kLabelTextBytes = 101;
constexpr uint16_t kChestNoticeId = 0x7fff;  // the event chest: its arrival is announced

// A chest: four values in this order.
struct ChestWire {
    uint16_t id = 0, x = 0, y = 0, lockLevel = 0;
};

// 0x124f.
struct ChestListRecord {
    uint16_t announced = 0;  // bits 0-7
    bool reset = false;      // bit 8
    uint16_t count = 0;      // entries wholly inside the frame
    ChestWire chests[kChestListMax];
};

// 0x1220 and each entry of 0x1221.
struct MarkerWire {
    uint16_t slot = 0, x = 0, y = 0;
    uint16_t targetMap = 0;
    uint16_t value = 0;  // 12 bits
    uint16_t style = 0;  // the flag: 0 or 1
};

// 0x1221.
struct MarkerListRecord {
    uint16_t announced = 0, count = 0;
    MarkerWire markers[kMarkerListMax];
};

// 0x1265 and each record of 0x1267: the kind word's low 15 bits are the style, bit 15 the
// tall style; the text is the title.
struct LabelWire {
    uint16_t id = 0, x = 0, y = 0;
    uint16_t style = 0;
    bool tall = false;
    char title[kLabelTitleBytes + 1] = {};
};

// 0x1267.
struct LabelListRecord {
    uint16_t announced = 0, count = 0;  // count: records whose text ends inside the frame
    LabelWire labels[kLabelListMax];
};

// 0x1266.
struct LabelTextRecord {
    uint16_t id = 0;
    char text[kLabelTextBytes + 1] = {};
};

bool decodeChestList(const uint8_t* frame, ChestListRecord& out);  // 0x124f
bool decodeChest(const uint8_t* frame, ChestWire& out);            // 0x1250
bool decodeMarker(const uint8_t* frame, MarkerWire& out);          // 0x1220
bool decodeMarkerList(const uint8_t* frame, MarkerListRecord& out); // 0x1221
bool decodeMarkerRemoved(const uint8_t* frame, uint16_t& slot);    // 0x121f
bool decodeLabel(const uint8_t* frame, LabelWire& out);            // 0x1265
bool decodeLabelText(const uint8_t* frame, LabelTextRecord& out);  // 0x1266
bool decodeLabelList(const uint8_t* frame, LabelListRecord& out);  // 0x1267

// Where the decoded records go: set by the field at start-up and by tests; an empty entry
// means the list is not there (the message is still read, refused input still logged).
struct FieldListServices {
    void (*chestList)(const ChestListRecord&) = nullptr;
    void (*chest)(const ChestWire&) = nullptr;
    void (*marker)(const MarkerWire&) = nullptr;
    void (*markerList)(const MarkerListRecord&) = nullptr;
    void (*markerRemoved)(uint16_t slot) = nullptr;
    void (*label)(const LabelWire&) = nullptr;
    void (*labelText)(const LabelTextRecord&) = nullptr;
};
extern FieldListServices s_fieldListServices;
void resetFieldListServices();

void registerFieldListMessageHandlers();
