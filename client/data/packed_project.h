#pragma once
// The packed scenario project (versions 15 and 16): a 72-byte header with the version text
// and the key seed, then one scrambled body that the project loader reads as a memory file.
#include <cstddef>
#include <cstdint>

class cFILE;

constexpr int kPackedProjectHeaderSize = 72;
constexpr int kProjectTitleSize = 128;

class PackedProjectData {
public:
    PackedProjectData();
    ~PackedProjectData() { release(); }
    PackedProjectData(const PackedProjectData&) = delete;
    PackedProjectData& operator=(const PackedProjectData&) = delete;

    // Reads the container from the file's current position to its end. 0 on any failure
    // (nothing is held then); 1 with the body descrambled.
    int load(cFILE* file);
    void release();
    // Hands the malloc'ed body to the caller and forgets it.
    uint8_t* detach();

    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    int version() const { return m_version; }
    const char* title() const { return m_title; }

private:
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
    int m_version = -1;
    char m_title[kProjectTitleSize];
};
