#pragma once
// File modes that refuse, whoever runs the tests. Root (a container, a CI machine) passes
// every permission check, so a folder made read-only would refuse nothing there. While a
// ModesApply lives, the calling thread works without the capabilities that override file
// modes and ownership, as a plain user's process does; threads it starts meanwhile inherit
// that. For a user who is not root it changes nothing: the modes already apply.
#include <cstdint>

namespace testkit {

class ModesApply {
public:
    ModesApply();
    ~ModesApply();
    ModesApply(const ModesApply&) = delete;
    ModesApply& operator=(const ModesApply&) = delete;

private:
    bool dropped_ = false;
    uint32_t effective_[2] = {};
};

}  // namespace testkit
