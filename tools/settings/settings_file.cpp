#include "tools/settings/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/fs.h"

ClientConfig initialSettingsRecord() {
    // The client's start record, but with no display flags: this program starts from a
    // plain full-screen setting.
    ClientConfig c;
    c.flags = 0;
    return c;
}

void loadSettingsFile(const std::string& path, SettingsFile& out, int* readError) {
    uint8_t record[kConfigRecordSize];
    encodeClientConfig(initialSettingsRecord(), record);
    std::vector<uint8_t> file;
    errno = 0;
    if (plat::readWholeFile(path, file)) {
        std::memcpy(record, file.data(), std::min<size_t>(file.size(), kConfigRecordSize));
        out.bytes = std::move(file);
        if (readError) *readError = 0;
    } else {
        const int error = errno ? errno : EIO;
        out.bytes.clear();
        if (readError) *readError = error == ENOENT ? 0 : error;
    }
    // A short file keeps its length in memory only up to the record; what it lacks is the
    // start values.
    if (out.bytes.size() < static_cast<size_t>(kConfigRecordSize)) out.bytes.resize(kConfigRecordSize);
    decodeClientConfig(record, out.record);
    if (out.record.graphicsChoice < 0 || out.record.graphicsChoice > 2) out.record.graphicsChoice = 0;
    if (out.record.version < kSettingsRecordVersion) out.record.flags &= ~kConfigWindowed;
}

bool storeSettingsFile(const std::string& path, SettingsFile& file, int* error) {
    if (file.bytes.size() < static_cast<size_t>(kConfigRecordSize)) file.bytes.resize(kConfigRecordSize);
    encodeClientConfig(file.record, file.bytes.data());
    errno = 0;
    if (plat::writeFileAtomically(path, file.bytes.data(), file.bytes.size())) return true;
    if (error) *error = errno ? errno : EIO;
    return false;
}
