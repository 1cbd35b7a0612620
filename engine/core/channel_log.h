#pragma once
// A logger of named text channels: one file per channel in the start folder (or a
// sub-folder of it), rotated into "backUp" once it reaches 4 MB. Each channel has its own
// lock, so several threads may write to one channel.
#include <cstdint>

#include "engine/core/file.h"
#include "platform/thread.h"

constexpr int kLogChannels = 100;
constexpr int kLogChannelNameSize = 64;
constexpr long kLogChannelRotateSize = 4194304;
constexpr int kLogChannelTextSize = 1024;
constexpr int kLogChannelFolderSize = 256;

// Hash of a channel name: letters without regard to case.
int channelNameHash(const char* name);

class LogChannel {
public:
    // Opens (or rotates and starts) "<start>/<sub>/<name>.txt"; sub may be null.
    // Returns 1 when the file is open.
    int open(const char* name, const char* subFolder);
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    const char* name() const { return m_name; }
    int hash() const { return m_hash; }

    // Time stamp + text + "\n"; the plain form without the stamp.
    int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int printfPlain(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Time stamp + text, + CR LF when lineEnd is set; the plain form without the stamp.
    int write(const char* text, int lineEnd);
    int writePlain(const char* text, int lineEnd);

private:
    int put(bool stamp, const char* text, const char* lineEnd);

    char m_name[kLogChannelNameSize] = {};
    int m_hash = 0;
    cFILE m_file;
    plat::CriticalSection m_lock;
};

class ChannelLogger {
public:
    ChannelLogger() = default;
    ~ChannelLogger() { closeAll(); }
    ChannelLogger(const ChannelLogger&) = delete;
    ChannelLogger& operator=(const ChannelLogger&) = delete;

    // Creates the sub-folder in the current folder and keeps its name for new channels.
    int setFolder(const char* name);
    // Channel index of the name, opening the channel when absent; -1 when it cannot be
    // opened or every channel is in use.
    int getChannel(const char* name);
    int findChannel(const char* name) const;

    // Time stamp + text + CR LF; returns the channel index (-1 when nothing was written).
    int log(const char* channel, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int logPlain(const char* channel, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int logAt(int index, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // "##[tag] " + text + CR LF in the "_common" channel; returns its index.
    int logCommon(const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

    LogChannel* channel(int index);
    void closeAll();

private:
    LogChannel m_channels[kLogChannels];
    int m_count = 0;
    int m_commonIndex = -1;
    char m_folderBuffer[kLogChannelFolderSize] = {};
    const char* m_folder = nullptr;
    plat::CriticalSection m_lock;  // guards the channel table while a channel is added
};
