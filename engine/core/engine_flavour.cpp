#include "engine/core/engine_flavour.h"

#include <atomic>

namespace {
// Written once at start-up, read from any thread afterwards.
std::atomic<EngineFlavour> s_engineFlavour{EngineFlavour::Client};
}  // namespace

void setEngineFlavour(EngineFlavour flavour) { s_engineFlavour.store(flavour, std::memory_order_release); }
EngineFlavour engineFlavour() { return s_engineFlavour.load(std::memory_order_acquire); }
void resetEngineFlavour() { setEngineFlavour(EngineFlavour::Client); }
