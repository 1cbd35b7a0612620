#pragma once
// The login server's side of character creation: the create request 0x1004 read back,
// the answer 0x1104, and the demo world's decision on a request (serveDemoWorld answers
// with it, unless the test has scripted the results it wants).
#include <cstdint>
#include <string>
#include <vector>

#include "testkit/net_frames.h"

namespace testkit {

class TestServer;
struct ReceivedFrame;

// What 0x1004 carries once its check value is unscrambled.
struct CreateRequest {
    uint16_t job = 0;
    uint16_t loginSeed = 0;
    std::string name;
    bool checkOk = false;  // the check value unscrambles to the program's own
};
// False when the frame is shorter than the 32-byte request.
bool readCreateRequest(const Frame& plain, CreateRequest& out);

// 0x1004 as the client must send it for this job, seed and name (the check word at 4
// left 0: it is the send path's, which tests zero in what they received).
Frame makeCreateRequest(uint16_t job, uint16_t loginSeed, const std::string& name);

// 0x1104: result, slot, login seed, then (result 0) the new 48-byte entry.
Frame makeCharacterCreated(uint16_t loginSeed, uint16_t result, uint16_t slot, const std::vector<uint8_t>& entry = {});

// Results of a create request.
enum : uint16_t {
    kCreateAccepted = 0,
    kCreateRefused = 1,      // the request's check value was wrong or the name empty
    kCreateNameTaken = 2,
    kCreateNoRoom = 3,       // all six slots are used
    kCreateJobClosed = 4,    // a job without a button or outside 0-25
};

// The demo world's answer to a request for this list: the result, and with 0 the slot the
// character gets (the lowest free one).
uint16_t decideCreate(const CreateRequest& request, const std::vector<DemoCharacter>& characters, uint16_t* slot);

// Reads the request, answers it and, when the character is made, adds it to the list
// (job as requested, level 1, on the first map, no looks). A result taken from `scripted`
// (the front is used and removed) replaces the world's decision; a scripted 0 still
// makes the character in the lowest free slot. Returns the result sent.
uint16_t answerCreate(TestServer& server, const ReceivedFrame& request, uint16_t loginSeed,
                      std::vector<DemoCharacter>& characters, std::vector<uint16_t>& scripted);

}  // namespace testkit
