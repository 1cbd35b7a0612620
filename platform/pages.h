#pragma once
// Large zero-filled blocks taken straight from the system. Their pages cost nothing until
// they are first written, and no allocator (nor a memory checker's shadow of it) has to
// cover the untouched part: the client's arenas reserve about 2 GB and use a fraction.
#include <cstddef>

namespace plat {

// size bytes (at least one), zero-filled and aligned to a page; nullptr when the system
// refuses them.
void* reservePages(size_t size);
// Gives back a block from reservePages with the size it was asked for; nullptr is ignored.
void releasePages(void* block, size_t size);

}  // namespace plat
