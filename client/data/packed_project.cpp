/*
 * Loads a packed scenario project into memory. load checks the header's version text, reads
 * everything after the header into a malloc'ed body and unscrambles it with a key made from the
 * header's seed. The object owns that body until release frees it or detach gives it away.
 */
#include "client/data/packed_project.h"

#include <cstdlib>
#include <cstring>

#include "client/data/table_key.h"
#include "engine/core/byte_order.h"
#include "engine/core/file.h"

// Body bytes 16..142 are the project title.
constexpr size_t kTitleOffsetInBody = 16;

PackedProjectData::PackedProjectData() { std::memset(m_title, 0, sizeof m_title); }

void PackedProjectData::release() {
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
}

// The caller must free() the result. Title and version stay readable afterwards.
uint8_t* PackedProjectData::detach() {
    uint8_t* d = m_data;
    m_data = nullptr;
    m_size = 0;
    return d;
}

int PackedProjectData::load(cFILE* file) {
    release();
    if (!file || !file->isOpen()) return 0;
    const long start = file->Tell();
    const long size = file->size();
    if (start < 0 || size <= start + kPackedProjectHeaderSize) return 0;

    uint8_t header[kPackedProjectHeaderSize];
    if (!file->Read(header, sizeof header, 1)) return 0;
    char versionText[61];
    std::memcpy(versionText, header + 4, 60);
    versionText[60] = 0;
    m_version = findProjectVersion(versionText);
    if (m_version < kFirstPackedProjectVersion) return 0;

    const size_t bodySize = static_cast<size_t>(size - start - kPackedProjectHeaderSize);
    uint8_t* body = static_cast<uint8_t*>(std::malloc(bodySize));
    if (!body) return 0;
    if (!file->Read(body, bodySize, 1)) {
        std::free(body);
        return 0;
    }
    TableKey key;
    makeTableKey(readU32LE(header + 64), key);
    // The third argument is where the body begins in the container, just past the header.
    applyTableKey(body, bodySize, kPackedProjectHeaderSize, key, kItemKeyBase);
    m_data = body;
    m_size = bodySize;

    std::memset(m_title, 0, sizeof m_title);
    // At most 127 bytes go into the zeroed field, so the title stays terminated; a 100-byte body
    // gives 84.
    if (bodySize > kTitleOffsetInBody) {
        size_t n = bodySize - kTitleOffsetInBody;
        if (n > kProjectTitleSize - 1) n = kProjectTitleSize - 1;
        std::memcpy(m_title, body + kTitleOffsetInBody, n);
    }
    return 1;
}
