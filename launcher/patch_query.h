#pragma once
// The launcher's one short TCP conversation: ask the patch server for the newest version
// (0x1007) and queue its answer (0x1108) for the page. Events arrive on the window thread
// as kMsgSocket; the queue may also be filled or emptied from another thread.
#include <cstdint>
#include <mutex>
#include <string>

#include "client/net/socket.h"
#include "launcher/patch_query_reply.h"

constexpr uint16_t kDefaultPatchPort = 55661;
// The port value that the connect maps to the server's alternative port.
constexpr int kPatchPortAlias = 0xFFFF;
constexpr uint16_t kPatchPortAliasTarget = 7045;
constexpr int kPatchHostSize = 64;

class PacketQueue {
public:
    static constexpr int kSlots = 100;
    // 0 when full (the message is dropped). The message's first u16 is its length, at
    // most one slot.
    int Push(const uint8_t* message);
    // The oldest message, or null; valid until kSlots further pushes.
    const uint8_t* Pop();
    void Clear();
    int Contains(uint16_t type);

private:
    std::mutex m_lock;
    uint8_t m_slots[kSlots][kPatchSlotSize] = {};
    int m_read = 0;
    int m_write = 0;
    int m_count = 0;
};

class cAGENT {
public:
    // Called with every 0x1108 taken from the queue.
    using ReplySink = void (*)(void* context, const uint8_t* message);

    int Init(plat::WindowId window);
    int Connect(const char* host, int port, int timeoutSeconds);
    int Reconnect();
    // 3 once the time-out has passed since the connect started, 1 once connected, else 0.
    int PollConnect();
    int SecondsLeft() const;
    int OnSocketEvent(plat::WindowId window, int event, plat::SocketHandle socket);
    void DispatchQueued();
    void Disconnect();
    void Reset();
    void Shutdown();
    int Send(const void* data, uint32_t length);

    void setReplySink(ReplySink sink, void* context) {
        m_sink = sink;
        m_sinkContext = context;
    }

    cSOCKET m_socket;
    PacketQueue m_queue;
    int m_connectRequested = 0;
    uint32_t m_timeoutMs = 0;
    uint32_t m_connectStart = 0;
    char m_host[kPatchHostSize] = {};
    int m_port = -1;

private:
    void readEvent();
    ReplySink m_sink = nullptr;
    void* m_sinkContext = nullptr;
};

// "Host" and "Port" of section "Server" of the profile at iniPath (empty path: the file is
// not read and the defaults hold). An empty host means the local machine.
struct PatchServerAddress {
    std::string host;
    int port = kDefaultPatchPort;
};
PatchServerAddress readPatchServerAddress(const std::string& iniPath);
// The homepage button's address: "Homepage" of section "Launcher"; empty when none.
std::string readHomepageAddress(const std::string& iniPath);
// The address of the small text that names a fallback host: "Fallback" of section "Server";
// empty when none (as shipped).
std::string readFallbackAddress(const std::string& iniPath);

// The 8-byte request, as it goes on the wire.
void buildPatchQuery(uint8_t out[kPatchQuerySize]);
