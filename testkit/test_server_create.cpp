/*
 * Reads and writes the character creation messages and decides what becomes of a request.
 * answerCreate drives the rest: it parses the frame, asks decideCreate for a result, lets a
 * scripted result replace it, then adds the character to the caller's list and sends the reply.
 * That list is the only record of used names and slots, so the same one must be passed each time.
 */
#include "testkit/test_server_create.h"

#include <strings.h>

#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/byte_scramble.h"
#include "engine/core/key_material.h"
#include "testkit/test_server.h"

namespace testkit {

namespace {

constexpr size_t kCreateRequestSize = 32;
constexpr int kSlots = 6;

bool slotUsed(const std::vector<DemoCharacter>& characters, uint16_t slot) {
    for (const DemoCharacter& c : characters)
        if (c.slot == slot) return true;
    return false;
}

// The jobs that have a button on the create screen.
bool jobHasButton(uint16_t job) {
    // Of the 26 jobs from 0 to 25 seven are closed, which leaves 19 that can be created.
    if (job > 25) return false;
    for (uint16_t closed : {3, 5, 13, 15, 19, 21, 25})
        if (job == closed) return false;
    return true;
}

}  // namespace

bool readCreateRequest(const Frame& plain, CreateRequest& out) {
    // This one test covers all fixed offsets below, the last being name byte 14 + 17 = 31. Longer
    // frames are accepted and their extra bytes ignored.
    if (plain.size() < kCreateRequestSize) return false;
    out.job = readU16LE(plain.data() + 6);
    out.loginSeed = readU16LE(plain.data() + 8);
    uint8_t check[4];
    // The check bytes are copied out because descrambling works in place and the received frame
    // must stay unchanged.
    std::memcpy(check, plain.data() + 10, 4);
    descrambleBytes(out.loginSeed, check, 4);
    out.checkOk = std::memcmp(check, kLoginCheckValue, 4) == 0;
    // The name ends at the first zero byte or after 18 bytes, so a name that fills the field needs
    // no terminator.
    size_t n = 0;
    while (n < 18 && plain[14 + n]) ++n;
    out.name.assign(reinterpret_cast<const char*>(plain.data() + 14), n);
    return true;
}

Frame makeCreateRequest(uint16_t job, uint16_t loginSeed, const std::string& name) {
    Frame f = makeFrame(0x1004, kCreateRequestSize);
    writeU16LE(f.data() + 6, job);
    writeU16LE(f.data() + 8, loginSeed);
    std::memcpy(f.data() + 10, kLoginCheckValue, 4);
    // The plain value must be in place before this step. It is scrambled with the seed stored at
    // offset 8, the one readCreateRequest uses to undo it.
    scrambleBytes(loginSeed, f.data() + 10, 4);
    std::memcpy(f.data() + 14, name.data(), name.size() < 18 ? name.size() : 18);
    return f;
}

Frame makeCharacterCreated(uint16_t loginSeed, uint16_t result, uint16_t slot, const std::vector<uint8_t>& entry) {
    // The fixed part is 12 bytes, so a reply with a 48-byte entry is 60 long and a refusal without
    // one is 12.
    Frame f = makeFrame(0x1104, static_cast<uint16_t>(12 + entry.size()));
    writeU16LE(f.data() + 6, result);
    writeU16LE(f.data() + 8, slot);
    writeU16LE(f.data() + 10, loginSeed);
    if (!entry.empty()) std::memcpy(f.data() + 12, entry.data(), entry.size());
    return f;
}

uint16_t decideCreate(const CreateRequest& request, const std::vector<DemoCharacter>& characters, uint16_t* slot) {
    // The order of the tests settles which result wins: a wrong check value hides a closed job,
    // and a closed job hides a taken name.
    if (!request.checkOk || request.name.empty()) return kCreateRefused;
    if (!jobHasButton(request.job)) return kCreateJobClosed;
    for (const DemoCharacter& c : characters)
        if (strcasecmp(c.name.c_str(), request.name.c_str()) == 0) return kCreateNameTaken;
    // Slots are tried upwards, so with 0, 1 and 3 used the new character gets 2. *slot is written
    // only on acceptance.
    for (uint16_t s = 0; s < kSlots; ++s)
        if (!slotUsed(characters, s)) {
            *slot = s;
            return kCreateAccepted;
        }
    return kCreateNoRoom;
}

uint16_t answerCreate(TestServer& server, const ReceivedFrame& r, uint16_t loginSeed,
                      std::vector<DemoCharacter>& characters, std::vector<uint16_t>& scripted) {
    CreateRequest request;
    uint16_t slot = 0;
    uint16_t result = readCreateRequest(r.plain, request) ? decideCreate(request, characters, &slot) : uint16_t{kCreateRefused};
    // Each call uses up one scripted result, whatever the world's own decision was.
    if (!scripted.empty()) {
        result = scripted.front();
        scripted.erase(scripted.begin());
        if (result == kCreateAccepted) {
            // The slot is searched again because decideCreate leaves it unset when it refused the
            // request that the script accepts.
            slot = 0;
            while (slot < kSlots && slotUsed(characters, slot)) ++slot;
            // A full list overrides even a scripted acceptance, since there is no slot left to
            // give.
            if (slot == kSlots) result = kCreateNoRoom;
        }
    }
    if (result != kCreateAccepted) {
        // The reply carries the seed passed by the caller, not the one read from the request.
        server.send(r.connection, makeCharacterCreated(loginSeed, result, 0));
        return result;
    }
    DemoCharacter c;
    c.slot = slot;
    c.name = request.name;
    c.shownValue = request.job;
    c.level = 1;
    // Once in the list, the name and slot count as used for the next request.
    characters.push_back(c);
    server.send(r.connection, makeCharacterCreated(loginSeed, result, slot, makeCharacterEntry(c)));
    return result;
}

}  // namespace testkit
