/*
 * Checks the layout of the hero's action requests against a table and answers some of them.
 * serveDemoActions wraps the server's handler of each opcode in the table: the wrapper runs
 * checkActionRequest, appends the result to the shared log, sends the door or cast answer when the
 * request is sound, and then hands the frame to the earlier handler. The check comes first because
 * the answers read fixed offsets without testing the size again.
 */
#include "testkit/test_server_actions.h"

#include <cstdio>

#include "engine/core/byte_order.h"
#include "client/net/messages/combat_messages.h"
#include "testkit/combat_message_writers.h"
#include "testkit/demo_action_objects.h"
#include "testkit/demo_skill_tree.h"
#include "testkit/net_frames.h"

namespace testkit {

namespace {

constexpr int kSkillSlots = 52;

struct Layout {
    uint16_t opcode;
    size_t length;
    const char* name;
};

// The length counts the whole frame, header included. A row makes its opcode both checked and
// wrapped; rules beyond the length belong in the switch of checkActionRequest.
constexpr Layout kLayouts[] = {
    {0x1025, 12, "attack"},        {0x1026, 12, "skill at a point"}, {0x1038, 12, "skill on oneself"},
    {0x103f, 8, "talk"},           {0x1043, 10, "pin"},              {0x1044, 12, "pinned skills"},
    {0x103c, 10, "rest"},          {0x103a, 10, "form switch"},      {0x103b, 6, "gate"},
    {0x102b, 6, "release"},        {0x10aa, 10, "door"},             {0x10af, 12, "chest"},
    {0x10ae, 8, "object"},         {0x10b2, 8, "trap"},
};

const Layout* layoutOf(uint16_t opcode) {
    for (const Layout& l : kLayouts)
        if (l.opcode == opcode) return &l;
    return nullptr;
}

std::string describe(const char* name, const char* what) { return std::string(name) + ": " + what; }

// Gives the skill id to put in the cast; a slot without a learned skill gives 0xffff.
uint16_t learnedSkillAt(uint16_t slot) {
    for (const auto& [s, id] : demoLearnedSkills())
        if (s == slot) return id;
    return 0xffff;
}

// The hero's cast of a skill it used on itself or at a point.
void answerSkillUse(TestServer& server, const DemoWorld& world, const ReceivedFrame& r) {
    const auto it = server.demoSessions.find(r.connection);
    if (it == server.demoSessions.end() || !it->second.entered) return;
    // The reads up to byte 11 rely on the caller having found the request sound, which fixes its
    // size at 12.
    const uint8_t* b = r.plain.data();
    const MapPoint at = lastHeroPoint(it->second, world);
    // The two layouts order their words differently: 0x1038 has the slot at 6 and the point at 8
    // and 10, 0x1026 the point at 6 and 8 and the slot at 10.
    if (r.opcode == 0x1038) {
        SelfSkillRecord cast;
        cast.actor = world.join.actorIndex;
        cast.level = 1;
        cast.skillId = learnedSkillAt(readU16LE(b + 6));
        cast.x = readU16LE(b + 8);
        cast.y = readU16LE(b + 10);
        server.send(r.connection, makeSelfSkill(cast));
    } else {
        SkillAtPointRecord cast;
        cast.caster = world.join.actorIndex;
        cast.casterX = at.x;
        cast.casterY = at.y;
        cast.pointX = readU16LE(b + 6);
        cast.pointY = readU16LE(b + 8);
        cast.level = 1;
        cast.skillId = learnedSkillAt(readU16LE(b + 10));
        server.send(r.connection, makeSkillAtPoint(cast));
    }
}

}  // namespace

std::string checkActionRequest(const Frame& plain) {
    if (plain.size() < 4) return "no header";
    const uint16_t opcode = readU16LE(plain.data() + 2);
    const Layout* l = layoutOf(opcode);
    if (!l) return "";
    // The real size and the length word at the start must both match, so the fixed offsets below
    // stay inside the frame. A talk request of 10 bytes gives "talk: 10 bytes, not 8".
    if (plain.size() != l->length || readU16LE(plain.data()) != l->length) {
        char text[96];
        std::snprintf(text, sizeof text, "%zu bytes, not %zu", plain.size(), l->length);
        return describe(l->name, text);
    }
    const uint8_t* b = plain.data();
    switch (opcode) {
    case 0x1025:
        if (b[8] >= kSkillSlots) return describe(l->name, "skill slot past the slots");
        if (b[11] != 0) return describe(l->name, "byte 11 is not 0");
        break;
    case 0x1026:
        if (readU16LE(b + 10) >= kSkillSlots) return describe(l->name, "skill slot past the slots");
        break;
    case 0x1038:
    case 0x1043:
        if (readU16LE(b + 6) >= kSkillSlots) return describe(l->name, "skill slot past the slots");
        if (opcode == 0x1043 && readU16LE(b + 8) > 1) return describe(l->name, "flag neither 0 nor 1");
        break;
    case 0x1044:
        // Four slots of one byte each, where 0xff is accepted besides 0 to 51.
        for (int i = 6; i < 10; ++i)
            if (b[i] >= kSkillSlots && b[i] != 0xff) return describe(l->name, "skill slot past the slots");
        if (readU16LE(b + 10) != 0xffff) return describe(l->name, "word at 10 is not 0xffff");
        break;
    case 0x10aa: {
        const uint16_t action = readU16LE(b + 8);
        if (action != 0 && action != 1 && action != 3 && action != 4 && action != 6)
            return describe(l->name, "unknown action");
        break;
    }
    default:
        break;
    }
    return "";
}

// The pointers lead into the requests vector, so they hold only until the next request is logged.
std::vector<const ActionRequest*> DemoActionLog::of(uint16_t opcode) const {
    std::vector<const ActionRequest*> out;
    for (const ActionRequest& r : requests)
        if (r.opcode == opcode) out.push_back(&r);
    return out;
}

const ActionRequest* DemoActionLog::firstProblem() const {
    for (const ActionRequest& r : requests)
        if (!r.problem.empty()) return &r;
    return nullptr;
}

void serveDemoActions(TestServer& server, const DemoWorld& world, const std::shared_ptr<DemoActionLog>& log) {
    for (const Layout& l : kLayouts) {
        TestServer::Handler before = server.handlerFor(l.opcode);
        server.on(l.opcode, [log, before, world](TestServer& s, const ReceivedFrame& r) {
            log->requests.push_back({r.connection, r.opcode, r.plain, checkActionRequest(r.plain)});
            if (!log->requests.back().problem.empty())
                std::fprintf(stderr, "test server: request 0x%04x refused: %s\n", unsigned{r.opcode},
                             log->requests.back().problem.c_str());
            // The problem is tested before the word at 6 is read, since a short frame would be
            // read past its end.
            if (r.opcode == 0x10aa && log->requests.back().problem.empty() &&
                readU16LE(r.plain.data() + 6) == kDemoDoorObject) {
                Frame open = makeFrame(0x1247, 8);
                writeU16LE(open.data() + 6, kDemoDoorOpenWord);
                s.send(r.connection, open);
            }
            if ((r.opcode == 0x1038 || r.opcode == 0x1026) && log->requests.back().problem.empty())
                answerSkillUse(s, world, r);
            // Runs for refused requests too: the check records and reports, but does not block.
            if (before) before(s, r);
        });
    }
}

}  // namespace testkit
