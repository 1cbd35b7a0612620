/*
 * Plays the server's part for skill raises, skill pins and mini-pet commands; a connection whose
 * demo session has not entered gets no answer here. Skill levels, points and pins live in one
 * SkillState per connection, copied from the hero at the first raise or pin, while pet changes go
 * straight into the session's hero data. Each handler finds the session, changes that state and
 * sends the result back. The 0x10bf handler first calls the one registered before it.
 */
#include "testkit/test_server_skills.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>

#include "engine/core/byte_order.h"
#include "testkit/actor_state_writers.h"
#include "testkit/hero_writers.h"
#include "testkit/item_use_writers.h"
#include "testkit/test_server.h"

namespace testkit {

namespace {

// The skill words start at byte 30 and take two bytes each, so 11 of them end exactly at the
// record's 52 bytes; petCommand's limit on the skill index depends on this.
constexpr int kSlots = 52, kPets = 16, kRecord = 52, kSkillWordsAt = 30;
// Pet indexes run 0 to 15, so 16 can mark an active place as empty without matching a pet.
constexpr uint16_t kHighestLevel = 50, kNoPet = 16;
// Pet update codes the client acts on: 2 level change, 3 skill raised, 5 shown.
constexpr uint16_t kPetLevel = 2, kPetSkillRaised = 3, kPetShown = 5;

struct SkillState {
    std::array<uint16_t, kSlots> levels{};
    uint32_t points = 0;
    // 255 marks a free pin; it cannot be mistaken for a slot, since slots end at 51.
    std::array<uint8_t, 4> pins{255, 255, 255, 255};
};

DemoSession* entered(TestServer& s, int connection) {
    auto it = s.demoSessions.find(connection);
    return it != s.demoSessions.end() && it->second.entered ? &it->second : nullptr;
}

// A field past the end of the frame reads as 0, so a raise cut off before its amount counts as
// amount 0 and is ignored.
uint16_t u16(const ReceivedFrame& r, size_t at) { return r.plain.size() >= at + 2 ? readU16LE(r.plain.data() + at) : 0; }

// Copies the hero's skills and points on the connection's first call and returns the kept state
// afterwards, so later changes to the hero data do not reach it. The reference stays valid when
// other connections are added to the map.
SkillState& stateOf(std::map<int, SkillState>& all, int connection, const HeroData& hero) {
    auto it = all.find(connection);
    if (it != all.end()) return it->second;
    SkillState st;
    for (const auto& [slot, id] : hero.skills)
        if (slot >= 0 && slot < kSlots && id != 0xffff) st.levels[static_cast<size_t>(slot)] = 1;
    st.points = hero.skillPoints;
    return all.emplace(connection, st).first->second;
}

void raiseSkill(TestServer& s, const ReceivedFrame& r, SkillState& st) {
    const uint16_t slot = u16(r, 6), amount = u16(r, 8);
    if (slot >= kSlots || amount == 0) return;
    const uint16_t level = st.levels[slot];
    // The smallest of three limits wins: level 1, amount 5 and 3 points left give min(50, 6, 4) =
    // 4 and leave 0 points. With no points the level stays, and the answer still goes out.
    const uint16_t raised = std::min<uint32_t>({kHighestLevel, uint32_t{level} + amount, level + st.points});
    st.points -= raised - level;
    st.levels[slot] = raised;
    s.send(r.connection, makeSkillLevel(slot, raised, st.points));
}

void pinSkill(TestServer& s, const ReceivedFrame& r, SkillState& st) {
    const uint16_t slot = u16(r, 6), pin = u16(r, 8);
    if (slot >= kSlots) return;
    auto held = std::find(st.pins.begin(), st.pins.end(), static_cast<uint8_t>(slot));
    if (pin && held == st.pins.end()) {
        // With no free pin the first one is replaced: pinning 20 onto 3, 7, 9, 12 gives 20, 7, 9,
        // 12.
        auto free = std::find(st.pins.begin(), st.pins.end(), 255);
        *(free != st.pins.end() ? free : st.pins.begin()) = static_cast<uint8_t>(slot);
    } else if (!pin && held != st.pins.end()) {
        *held = 255;
    }
    s.send(r.connection, makePinnedSkills(st.pins[0], st.pins[1], st.pins[2], st.pins[3]));
}

// Brings the list to at least 16 records and this one to 52 bytes, filling with zeros. Once that
// is done, further calls do not reallocate, so petCommand's reference survives the calls made by
// sendPet.
std::vector<uint8_t>& petRecord(HeroData& hero, int pet) {
    if (hero.miniPets.size() < kPets) hero.miniPets.resize(kPets, std::vector<uint8_t>(kRecord, 0));
    hero.miniPets[static_cast<size_t>(pet)].resize(kRecord, 0);
    return hero.miniPets[static_cast<size_t>(pet)];
}

void sendPet(TestServer& s, int connection, HeroData& hero, int pet, uint16_t code, uint16_t value) {
    s.send(connection, makeMiniPetRecord(petRecord(hero, pet).data(), static_cast<uint16_t>(pet), code, value,
                                         hero.activePets[0], hero.activePets[1], 0));
}

// The pet commands; false for a code that is not one of them.
bool petCommand(TestServer& s, const ReceivedFrame& r, HeroData& hero) {
    const uint16_t code = u16(r, 6), pet = u16(r, 8), value = u16(r, 10);
    if (code != 35 && code != 36 && code != 37 && code != 39 && code != 42 && code != 56 && code != 61) return false;
    if (pet >= kPets) return true;
    std::vector<uint8_t>& rec = petRecord(hero, pet);
    uint32_t word0 = readU32LE(rec.data()), word1 = readU32LE(rec.data() + 4);
    // The low seven bits of the first word are the level; 0 means the place holds no pet, and the
    // command ends unanswered.
    if ((word0 & 0x7f) == 0) return true;
    switch (code) {
    case 35:
        // A summoned pet takes the first active place if that is empty, otherwise the second,
        // replacing what is there: with 4 and 9 active, summoning 2 gives 4 and 2.
        if (value) hero.activePets[hero.activePets[0] == kNoPet ? 0 : 1] = pet;
        else for (uint16_t& a : hero.activePets) if (a == pet) a = kNoPet;
        return sendPet(s, r.connection, hero, pet, kPetShown, 0), true;
    case 36: {
        const uint32_t level = std::min<uint32_t>((word0 & 0x7f) + 1, 100);
        writeU32LE(rec.data(), (word0 & ~0x7fu) | level);
        return sendPet(s, r.connection, hero, pet, kPetLevel, static_cast<uint16_t>(level)), true;
    }
    case 37: {
        if (value >= 11) return true;
        uint16_t w = readU16LE(rec.data() + kSkillWordsAt + 2 * value);
        const uint32_t points = (word1 >> 21) & 0x7f;
        // The skill's level sits in bits 11 to 14 and stops at 5, so adding 1 << 11 cannot carry
        // into bit 15, the switch of command 56. Each raise takes one point from bits 21 to 27 of
        // the second word.
        if (points > 0 && ((w >> 11) & 0xf) < 5) {
            w = static_cast<uint16_t>(w + (1 << 11));
            writeU16LE(rec.data() + kSkillWordsAt + 2 * value, w);
            writeU32LE(rec.data() + 4, (word1 & ~(0x7fu << 21)) | ((points - 1) << 21));
        }
        return sendPet(s, r.connection, hero, pet, kPetSkillRaised, 0), true;
    }
    case 42: {
        static constexpr int kStep[4] = {-1, 1, -8, 8};
        // The pets lie in rows of eight: value 3 moves pet 3 to 11, but from 12 it would reach 20
        // and is dropped.
        const int to = value < 4 ? pet + kStep[value] : -1;
        if (to < 0 || to >= kPets) return true;
        std::swap(petRecord(hero, pet), petRecord(hero, to));
        // The active places follow the swapped records, so the same pets stay active under their
        // new indexes.
        for (uint16_t& a : hero.activePets) a = a == pet ? static_cast<uint16_t>(to) : a == to ? pet : a;
        sendPet(s, r.connection, hero, pet, kPetShown, 0);
        return sendPet(s, r.connection, hero, to, kPetShown, 0), true;
    }
    case 56:
        if (value >= 11) return true;
        writeU16LE(rec.data() + kSkillWordsAt + 2 * value, readU16LE(rec.data() + kSkillWordsAt + 2 * value) ^ 0x8000);
        return sendPet(s, r.connection, hero, pet, kPetShown, 0), true;
    default:  // 39 and 61: the services answer with the pet as it stands
        return sendPet(s, r.connection, hero, pet, kPetShown, 0), true;
    }
}

}  // namespace

void serveDemoSkills(TestServer& server) {
    auto states = std::make_shared<std::map<int, SkillState>>();
    server.on(0x1037, [states](TestServer& s, const ReceivedFrame& r) {
        if (DemoSession* session = entered(s, r.connection))
            raiseSkill(s, r, stateOf(*states, r.connection, session->hero.data));
    });
    server.on(0x1043, [states](TestServer& s, const ReceivedFrame& r) {
        if (DemoSession* session = entered(s, r.connection))
            pinSkill(s, r, stateOf(*states, r.connection, session->hero.data));
    });
    server.on(0x109f, [](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = entered(s, r.connection);
        // Only the low 11 bits of the word are taken as the pet index.
        const uint16_t pet = u16(r, 6) & 0x7ff;
        if (session && pet < kPets) sendPet(s, r.connection, session->hero.data, pet, kPetShown, 0);
    });
    // Fetched before the new registration so the handler below can still call it; whatever should
    // be wrapped must be registered earlier.
    const TestServer::Handler before = server.handlerFor(0x10bf);
    server.on(0x10bf, [before](TestServer& s, const ReceivedFrame& r) {
        // The handlers before keep the connection's check words and answer their own codes.
        if (before) before(s, r);
        if (DemoSession* session = entered(s, r.connection)) petCommand(s, r, session->hero.data);
    });
}

}  // namespace testkit
