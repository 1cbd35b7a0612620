#pragma once
// The game server's check of the hero's action requests: every attack, skill, talk, pin,
// rest, form-switch and map-object request of a connection that entered the demo world is
// recorded with what is wrong with its layout (nothing for a sound one), and passed on to
// what the server already did with it. The door of Oldharbor's cellar opens on its request
// (0x10aa answered with the door word 0x1247), as a game server lets a player in, and a
// sound skill use on oneself or at a point is answered with the hero's cast (0x1151, 0x1126)
// of the skill its slot holds, so that the client's one outstanding action is answered.
#include <memory>
#include <string>
#include <vector>

#include "testkit/test_server.h"

namespace testkit {

struct ActionRequest {
    int connection;
    uint16_t opcode;
    Frame plain;
    std::string problem;  // empty: well formed
};

struct DemoActionLog {
    std::vector<ActionRequest> requests;
    // The requests of one opcode, in order.
    std::vector<const ActionRequest*> of(uint16_t opcode) const;
    // The first request with a problem, null when all were sound.
    const ActionRequest* firstProblem() const;
};

// What is wrong with an action request's layout: its length, a slot past the 52 skill
// slots, a byte or word the layout fixes, a flag or action code the server does not know.
// Empty when sound (also for opcodes that are not action requests).
std::string checkActionRequest(const Frame& plain);

// Wraps the server's handlers of the action opcodes with the check; the log is shared with
// the caller, which reads it once the client is done.
void serveDemoActions(TestServer& server, const DemoWorld& world, const std::shared_ptr<DemoActionLog>& log);

}  // namespace testkit
