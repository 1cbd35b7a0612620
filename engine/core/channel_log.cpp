/*
 * Writes text lines to named files and finds the file for a name through a case-insensitive hash.
 * A logging call formats its text into a fixed stack buffer, has getChannel find or open the
 * channel, and passes the text to put, which adds the stamp and line end and writes under that
 * channel's lock. The logger's own lock covers changes to the table, while the stamp lock covers
 * the shared date buffer.
 */
#include "engine/core/channel_log.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "engine/core/datetime.h"
#include "engine/core/error_box.h"
#include "platform/fs.h"

namespace {

// The date helpers format into one static buffer; channels on other threads must not
// read it half written.
std::mutex s_stampLock;

// The guard is released only after the returned string has been built, so the copy out of the
// shared buffer is covered too.
std::string stampNow() {
    std::lock_guard<std::mutex> guard(s_stampLock);
    return formatTimestamp();
}

std::string shortNow() {
    std::lock_guard<std::mutex> guard(s_stampLock);
    return formatDateTimeShort();
}

std::string channelFolder(const char* subFolder) {
    std::string folder = s_startDir;
    if (subFolder && *subFolder) folder += std::string("/") + subFolder;
    return folder;
}

// The start stamp kept on the first line of a channel file: "LL:" and L characters.
// It ends up in a file name, so anything but plain characters becomes '_'.
std::string readStartStamp(const std::string& path) {
    cFILE f;
    // Two digits, a colon, up to 19 stamp characters and a terminator make 23 bytes. The read asks
    // for 22, so the last byte stays zero.
    char line[2 + 1 + 19 + 1] = {};
    if (!f.Open(path.c_str(), "rb")) return "";
    f.Read(line, 1, sizeof line - 1);  // a short file leaves zeros
    f.Close();
    if (line[0] < '0' || line[0] > '9' || line[1] < '0' || line[1] > '9' || line[2] != ':') return "";
    int length = (line[0] - '0') * 10 + (line[1] - '0');
    if (length > 19) length = 19;
    std::string stamp;
    for (int i = 0; i < length && line[3 + i]; ++i) {
        const char c = line[3 + i];
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
                           c == ' ' || c == '-';
        stamp += plain ? c : '_';
    }
    return stamp;
}

}  // namespace

// The low 24 bits hold a running remainder and the top 8 bits the XOR of the upper-cased
// characters. For "ab" the remainder is 0x4142 and the XOR 0x41 ^ 0x42 = 0x03, giving 0x03004142.
// The remainder stays below 0xFFFFFD, so shifting it by 8 still fits in 32 bits. A null or empty
// name gives 0.
int channelNameHash(const char* name) {
    uint8_t x = 0;
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); p && *p; ++p) {
        unsigned char c = *p;
        if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
        x ^= c;
        h = (c | (h << 8)) % 0xFFFFFDu;
    }
    return static_cast<int>(h | (static_cast<uint32_t>(x) << 24));
}

int LogChannel::open(const char* name, const char* subFolder) {
    std::snprintf(m_name, sizeof m_name, "%s", name ? name : "");
    m_hash = channelNameHash(m_name);
    const std::string folder = channelFolder(subFolder);
    const std::string path = folder + "/" + m_name + ".txt";

    const int64_t size = plat::fileSize(path);
    if (size >= 0 && size < kLogChannelRotateSize) {
        if (m_file.Open(path.c_str(), "at", 1)) return 1;
    }
    // A full file is renamed to name[start~now].txt, where the start comes from its own first
    // line, so the backup's name shows the period it covers. Control then falls through to start a
    // new file under the old name.
    if (size >= kLogChannelRotateSize) {
        const std::string backupFolder = folder + "/backUp";
        const std::string backup =
            backupFolder + "/" + m_name + "[" + readStartStamp(path) + "~" + shortNow() + "].txt";
        plat::makeFolder(backupFolder);
        plat::setReadOnly(path, false);
        if (!plat::renameFile(path, backup)) {
            // Starting a new file here would throw the old records away; keep adding to it.
            return m_file.Open(path.c_str(), "at", 1);
        }
    }
    if (!m_file.Open(path.c_str(), "wt", 1)) return 0;
    const std::string now = shortNow();
    char head[64];
    // At least two digits are printed because readStartStamp expects exactly two before the colon:
    // a stamp of 5 characters is written with the prefix "05:".
    std::snprintf(head, sizeof head, "%.2d:%s\n", static_cast<int>(now.size()), now.c_str());
    m_file.Write(head, std::strlen(head), 1);
    return 1;
}

void LogChannel::close() {
    m_lock.enter();
    m_file.Close();
    m_lock.leave();
}

// The whole line is put together before the lock is taken and goes out in a single Write, so lines
// from several threads do not mix within a channel. Null text counts as empty, and a closed
// channel returns 0.
int LogChannel::put(bool stamp, const char* text, const char* lineEnd) {
    std::string line;
    if (stamp) line = stampNow();
    line += text ? text : "";
    line += lineEnd;
    m_lock.enter();
    const int ok = m_file.isOpen() ? m_file.Write(line.data(), line.size(), 1) : 0;
    m_lock.leave();
    return ok;
}

int LogChannel::printf(const char* format, ...) {
    char text[kLogChannelTextSize];
    va_list ap;
    va_start(ap, format);
    // Longer text is cut to 1023 characters plus the terminator.
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    return put(true, text, "\n");
}

int LogChannel::printfPlain(const char* format, ...) {
    char text[kLogChannelTextSize];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    return put(false, text, "\n");
}

int LogChannel::write(const char* text, int lineEnd) { return put(true, text, lineEnd ? "\r\n" : ""); }

int LogChannel::writePlain(const char* text, int lineEnd) { return put(false, text, lineEnd ? "\r\n" : ""); }

// Affects only channels opened afterwards; those already open keep their files. A null or empty
// name returns new channels to the start folder.
int ChannelLogger::setFolder(const char* name) {
    if (!name || !*name) {
        m_folder = nullptr;
        return 1;
    }
    std::snprintf(m_folderBuffer, sizeof m_folderBuffer, "%s", name);
    m_folder = m_folderBuffer;
    if (!plat::folderExists(name)) plat::makeFolder(name);
    return 1;
}

// The hash only rules out unequal names quickly; the character comparison decides, since different
// names can share a hash. No lock is taken here, so getChannel calls it while holding m_lock.
int ChannelLogger::findChannel(const char* name) const {
    if (!name) return -1;
    const int hash = channelNameHash(name);
    for (int i = 0; i < m_count; ++i) {
        if (m_channels[i].hash() != hash) continue;
        // Names compare like their hash: without regard to letter case.
        const char* a = m_channels[i].name();
        const char* b = name;
        while (*a && *b && std::toupper(static_cast<unsigned char>(*a)) == std::toupper(static_cast<unsigned char>(*b))) {
            ++a;
            ++b;
        }
        // Both names must end together, otherwise "net" would match "network".
        if (*a == 0 && *b == 0) return i;
    }
    return -1;
}

int ChannelLogger::getChannel(const char* name) {
    if (!name || !*name) return -1;
    m_lock.enter();
    int i = findChannel(name);
    if (i < 0 && m_count < kLogChannels) {
        // The count grows only after a successful open, so a failed slot is tried again by the
        // next new name. Searching and adding under one lock keeps two threads from opening the
        // same new name twice.
        if (m_channels[m_count].open(name, m_folder)) i = m_count++;
    }
    m_lock.leave();
    return i;
}

LogChannel* ChannelLogger::channel(int index) { return (index >= 0 && index < m_count) ? &m_channels[index] : nullptr; }

// Indexes handed out earlier lose their meaning here, as the slots are reused from 0. The common
// index is reset for the same reason: otherwise logCommon would write to whichever channel took
// that slot next.
void ChannelLogger::closeAll() {
    m_lock.enter();
    for (int i = 0; i < m_count; ++i) m_channels[i].close();
    m_count = 0;
    m_commonIndex = -1;
    m_lock.leave();
}

int ChannelLogger::log(const char* channelName, const char* format, ...) {
    char text[kLogChannelTextSize];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    const int i = getChannel(channelName);
    if (LogChannel* c = channel(i)) c->write(text, 1);
    return i;
}

int ChannelLogger::logPlain(const char* channelName, const char* format, ...) {
    char text[kLogChannelTextSize];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    const int i = getChannel(channelName);
    if (LogChannel* c = channel(i)) c->writePlain(text, 1);
    return i;
}

int ChannelLogger::logAt(int index, const char* format, ...) {
    LogChannel* c = channel(index);
    if (!c) return -1;
    char text[kLogChannelTextSize];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    c->write(text, 1);
    return index;
}

int ChannelLogger::logCommon(const char* tag, const char* format, ...) {
    char text[kLogChannelTextSize];
    const int n = std::snprintf(text, sizeof text, "##[%s] ", tag ? tag : "");
    va_list ap;
    va_start(ap, format);
    // n is the length the prefix needed, not what was stored. Tag "net" gives n = 8, leaving 1016
    // bytes for the text; a prefix that fills the buffer is logged cut off, without the text.
    if (n >= 0 && n < static_cast<int>(sizeof text)) std::vsnprintf(text + n, sizeof text - n, format, ap);
    va_end(ap);
    // The index is kept, so the name is looked up once. If opening fails it stays -1 and the next
    // call tries again.
    if (m_commonIndex < 0) m_commonIndex = getChannel("_common");
    if (LogChannel* c = channel(m_commonIndex)) c->writePlain(text, 1);
    return m_commonIndex;
}
