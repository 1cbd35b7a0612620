#pragma once
// The patch list "manifest.txt" published beside the numbered archives: one line per
// archive, "<version> <size> <sha256>"; blank lines and lines starting with '#' are
// skipped, malformed lines are ignored, at most 256 entries are kept.
#include <cstddef>
#include <cstdint>

constexpr int kMaxManifestEntries = 256;
// The largest archive a manifest may name (1 TB): far beyond any patch, and small enough
// that the sizes of a whole manifest, doubled with spare room, stay far inside 64 bits.
// A larger size marks a broken or hostile manifest.
constexpr int64_t kMaxPatchBytes = int64_t{1} << 40;
static_assert(kMaxManifestEntries * kMaxPatchBytes < INT64_MAX / 4, "a manifest's sum must not overflow");

struct ManifestEntry {
    int version;
    int64_t size;
    char sha256[65];  // lower-case hex
};

struct PatchManifest {
    int count = 0;
    ManifestEntry entries[kMaxManifestEntries];
    // First entry of the version, or null.
    const ManifestEntry* find(int version) const;
};

// Replaces the table with the text's entries; returns their count.
int parseManifest(const char* text, size_t size, PatchManifest& out);
