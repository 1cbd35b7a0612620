#pragma once
// SHA-256 of files and memory, written as 64 lower-case hex characters.
#include <cstddef>
#include <string>

namespace plat {

// True with the digest in hex when the whole file could be read (64 KB reads).
bool sha256File(const std::string& path, std::string& hex);
std::string sha256Hex(const void* data, size_t size);

}  // namespace plat
