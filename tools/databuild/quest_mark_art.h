#pragma once
// The quest mark of the interface animations ("etc_anm.sad"): a speech bubble with an
// exclamation mark that bobs over four frames, pointing down at the spot it stands over
// (action 13) or, where there is no room above, up at it from below (action 14).
#include <vector>

#include "testkit/data_writers.h"

namespace databuild {

constexpr int kQuestMarkAction = 13, kQuestMarkBelowAction = 14;

// The frames of the bubble above the spot (below = false) or under it.
std::vector<testkit::Bytes> questMarkFrames(bool below);

}  // namespace databuild
