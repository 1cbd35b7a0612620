/*
 * Runs the life of the game connection and of the relay beside it. connect starts an attempt,
 * onSocketEvent carries it on as socket events arrive, and pollConnect is asked until it gives a
 * result; its first keep-alive then lets tickKeepAlive take over. A closed socket or a protocol
 * error sets m_isEventDisconnect, which isDisconnected reports along with a reason text. The
 * action throttle and the pending item request limit how fast the player's requests go out.
 */
#include "client/net/agent.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "client/net/net_services.h"
#include "client/net/secure_mode.h"
#include "engine/core/text_log.h"
#include "platform/clock.h"
#include "platform/secure_channel.h"

CAgent s_agent;
uint32_t s_replyCodes[10] = {};
int s_fastAction = 0;

namespace {

void copyText(char* out, size_t size, const char* text) {
    std::snprintf(out, size, "%s", text ? text : "");
}

// Gated requests a second: the server's fast-action flag allows more.
uint16_t actionRateLimit() { return s_fastAction ? 6 : 4; }

}  // namespace

CAgent::CAgent() { std::memcpy(m_keyRow, kDefaultPacketKeyRow, sizeof(m_keyRow)); }

CAgent::~CAgent() {
    plat::destroySecureChannel(m_secure);
    delete[] m_outputScratch;
    delete[] m_inputScratch;
}

int CAgent::init(plat::WindowId window, uint32_t keepAlivePeriod) {
    if (!cSOCKET::Init(window)) return 0;
    reset();
    m_keepAlivePeriod = keepAlivePeriod;
    // Kept in whole seconds, unlike the other times here, because tickKeepAlive compares it with a
    // period in seconds.
    m_lastKeepAlive = plat::tickCount() / 1000;
    m_queue.clear();
    registerPacketHandlers();
    return 1;
}

int CAgent::connect(const char* host, uint16_t port, uint32_t timeoutSeconds, uint32_t encryption) {
    // Has to come first: reset closes the socket and clears m_connectionOpen, which is set again
    // below.
    reset();
    m_connectTimeout = timeoutSeconds * 1000;
    m_connectStart = plat::tickCount();
    m_connectionOpen = 1;
    m_encryption = static_cast<uint16_t>(encryption);
    // Both flags go up only for an encrypted connection, and pollConnect waits until both are
    // down. Without encryption it waits for the socket alone.
    m_handshakePending = m_awaitingSecureAnswer = m_encryption ? 1 : 0;
    plat::destroySecureChannel(m_secure);
    m_secure = nullptr;
    if (m_encryption) {
        m_secure = plat::createSecureChannel(false);
        // The scratch buffers are made on the first encrypted connect, reused by later ones and
        // freed in the destructor.
        if (!m_outputScratch) m_outputScratch = new uint8_t[kSecureScratchSize];
        if (!m_inputScratch) m_inputScratch = new uint8_t[kSecureScratchSize];
    }
    return m_socket.connect(host, port == kDefaultPortMarker ? kDefaultPort : port);
}

// To be called until the result is not kConnectWaiting. The time-out is tested first, so a
// handshake that never finishes still ends the wait.
int CAgent::pollConnect() {
    if (plat::tickCount() - m_connectStart > m_connectTimeout) return kConnectTimedOut;
    if (m_handshakePending || m_awaitingSecureAnswer || !m_socket.m_connected) return kConnectWaiting;
    if (!sendKeepAlive()) return kConnectFailed;
    m_keepAliveRunning = 1;
    return kConnectDone;
}

uint32_t CAgent::connectSecondsLeft() const {
    return (m_connectStart + m_connectTimeout - plat::tickCount()) / 1000;
}

// Clears what belongs to one game connection. The relay socket, the encryption flags and the
// scrambler state are not touched; closeAll and resetAgent deal with the relay themselves.
void CAgent::reset() {
    m_itemRequestPending = 0;
    m_npcRequestPending = 0;
    m_lastSkillSelectFrame = 0;
    m_keepAliveRunning = 0;
    m_isEventDisconnect = 0;
    m_connectionOpen = 0;
    m_disconnectReason[0] = 0;
    m_gameBacklog = 0;
    dropBundleWaitingOpened();
    m_pingWaiting = 0;
    m_pingSentAt = 0;
    m_pingSamples = 0;
    m_pingAverage = 0;
    std::memset(m_receivedThisPass, 0, sizeof(m_receivedThisPass));
    m_queue.clear();
    m_socket.close();
}

void CAgent::disconnect() { m_socket.close(); }

void CAgent::closeRelay() {
    m_relaySocket.close();
    m_relayBacklog = 0;
}

void CAgent::closeAll() {
    reset();
    closeRelay();
    cSOCKET::cleanup();
}

int CAgent::isDisconnected() {
    const char* cause = nullptr;
    if (m_isEventDisconnect) cause = "CAgent::isDisconnected m_isEventDisconnect";
    else if (m_socket.isDisconnected()) cause = "CAgent::isDisconnected m_socket.isDisconnected()";
    if (!cause) return 0;
    // An empty reason marks a loss not yet reported, so repeated polling logs it once and a reason
    // set earlier is kept.
    if (!m_disconnectReason[0]) {
        writeLog("%s", cause);
        copyText(m_disconnectReason, sizeof(m_disconnectReason), netText(kTextConnectionLost));
    }
    return 1;
}

void CAgent::loseConnection(const char* logText) {
    m_socket.close();
    m_isEventDisconnect = 1;
    m_gameBacklog = 0;
    dropBundleWaitingOpened();
    writeLog("%s", logText);
    if (!m_disconnectReason[0])
        copyText(m_disconnectReason, sizeof(m_disconnectReason), netText(kTextConnectionLost));
}

void CAgent::protocolError(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    char line[300];
    // The prefix is 32 characters and text holds at most 255, so the 287 together fit in line.
    std::snprintf(line, sizeof(line), "CAgent::receive protocol error: %s", text);
    loseConnection(line);
}

intptr_t CAgent::onSocketEvent(plat::SocketHandle socket, uint32_t event) {
    // The kNoSocket test keeps an event with that handle from matching a socket object that holds
    // no socket.
    const bool game = socket == m_socket.m_socket && socket != plat::kNoSocket;
    const bool relay = socket == m_relaySocket.m_socket && socket != plat::kNoSocket;
    // The low 16 bits carry the event and the high 16 the error code, which FD_CONNECT reads
    // below.
    switch (event & 0xFFFF) {
    case FD_READ:
        return receive(socket);
    case FD_WRITE:
        if (game) return m_socket.flush();
        if (relay) return m_relaySocket.flush();
        return 1;
    case FD_CONNECT: {
        // A refused connect still runs the second stage: the socket counts as connected
        // and the first send on it fails, so the game connection's first keep-alive
        // reports the failure and a relay login that cannot go out asks the game server
        // for relay lost.
        const int error = static_cast<int>((event >> 16) & 0xFFFF);
        if (error) writeLog("error in cSOCKET::connect - %s", winsockErrorText(error));
        if (game) return m_socket.connect();
        if (relay) {
            if (m_relaySocket.connect()) {
                // The fields fill the 54 bytes without gaps: relay id at 6, checksum at 8, guild
                // id at 12, 20 bytes of account at 14, 18 of character name at 34 and guild index
                // at 52. Resizing either name array would shift the layout.
                uint8_t login[54] = {};
                writePacketHead(login, sizeof(login), kOpRelayLogin);
                writeU16LE(login + 6, m_relayId);
                uint32_t checksum = 0;
                uint16_t guildId = 0, guildIndex = 0xFFFF;
                if (s_netServices.relayLoginFields) s_netServices.relayLoginFields(&checksum, &guildId, &guildIndex);
                writeU32LE(login + 8, checksum);
                writeU16LE(login + 12, guildId);
                std::memcpy(login + 14, m_accountId, sizeof(m_accountId));
                std::memcpy(login + 34, m_characterName, sizeof(m_characterName));
                writeU16LE(login + 52, guildIndex);
                sendRelay(login);
            }
            return 0;
        }
        return 0;
    }
    case FD_CLOSE:
        if (game) {
            // No reason text is set here; the next isDisconnected call logs the loss and fills it
            // in.
            m_isEventDisconnect = 1;
            m_socket.close();
            m_gameBacklog = 0;
            dropBundleWaitingOpened();
            return 1;
        }
        if (relay) {
            // Only a relay the game server counted as up is reported lost to it; the player
            // hears of every closed relay, one that closed before its answer too.
            if (m_relayUp) sendCommand(8);
            if (s_netServices.printSystemMessage) s_netServices.printSystemMessage(netText(kTextRelayLost), 0xffff);
            // closeRelay leaves this flag alone, so it is cleared here, after the test above has
            // used it.
            m_relayUp = 0;
            closeRelay();
        }
        return 0;
    default:
        return 1;
    }
}

int CAgent::connectRelay(const char* host, uint16_t port, uint16_t relayId) {
    // 0 means either that this relay is already connected or that the attempt could not start; 1
    // means a new attempt is under way.
    if (m_relaySocket.m_connected && relayId == m_relayId) return 0;
    m_relayBacklog = 0;
    if (!m_relaySocket.connect(host, port)) return 0;
    // Stored before the connect event arrives, since the relay login takes its id from here.
    m_relayId = relayId;
    m_relayUp = 0;
    return 1;
}

void CAgent::setRelayNames(const char* accountId, const char* characterName) {
    // The relay login copies both arrays whole, so they are zeroed first to keep the tail of a
    // longer earlier name out of the packet.
    std::memset(m_accountId, 0, sizeof(m_accountId));
    std::memset(m_characterName, 0, sizeof(m_characterName));
    copyText(m_accountId, sizeof(m_accountId), accountId);
    copyText(m_characterName, sizeof(m_characterName), characterName);
}

// A relay that is not connected (not yet, or no longer) takes nothing and loses nothing: only a
// send that fails on a connected relay tells the game server the relay is lost.
int CAgent::sendRelay(const uint8_t* packet) {
    // The return value is 0 on every path, so it tells a caller nothing about whether the packet
    // went out.
    if (!m_connectionOpen || m_relaySocket.m_sendSuppress || !m_relaySocket.m_connected) return 0;
    if (!m_relaySocket.send(packet, packetLength(packet))) sendCommand(8);
    return 0;
}

int CAgent::sendKeepAlive() {
    // Nothing may be sent during the handshake, but that is not a failure, so the result is 1.
    if (m_handshakePending || m_awaitingSecureAnswer) return 1;
    uint8_t frame[kPacketHeaderSize];
    writePacketHead(frame, sizeof(frame), kOpKeepAlive);
    // The relay goes first because sendPacket takes the frame as writable, while sendRelay only
    // reads it.
    if (m_relaySocket.m_connected && m_relayUp) sendRelay(frame);
    return sendPacket(frame, sizeof(frame));
}

void CAgent::tickKeepAlive() {
    const uint32_t now = plat::tickCount() / 1000;
    // The period must be exceeded, not just reached: with 30 seconds, the next keep-alive goes out
    // at a difference of 31.
    if (!m_socket.m_connected || !m_keepAliveRunning || now - m_lastKeepAlive <= m_keepAlivePeriod) return;
    sendKeepAlive();
    m_lastKeepAlive = now;
}

// Returns 0 when the request may go out and 1 when it must not. A granted request uses up a turn
// and raises m_awaitingAnswer, which blocks all further ones until it is cleared.
int CAgent::checkActionRate() {
    const uint32_t now = plat::tickCount();
    if (m_awaitingAnswer) {
        // After a second without an answer the hero's state is asked for again. The unsigned
        // difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x200 is 768 ms.
        if (now - m_lastSendTime > 1000)
            requestActorState(s_netServices.heroActorIndex ? s_netServices.heroActorIndex() : 0);
        return 1;
    }
    if (now - m_throttleStart > 1000) {
        m_throttleStart = now;
        m_throttleCount = 0;
    }
    // Only granted requests are counted. At the normal limit four pass in one window and a fifth
    // is refused until more than 1000 ms have gone by since the window began.
    if (m_throttleCount >= actionRateLimit()) return 1;
    ++m_throttleCount;
    m_awaitingAnswer = 1;
    return 0;
}

int CAgent::actionRateOpen() const {
    if (m_awaitingAnswer) return 0;
    // Must agree with checkActionRate. An expired window counts as open here, but restarting it is
    // left to the call that takes the turn.
    return plat::tickCount() - m_throttleStart > 1000 || m_throttleCount < actionRateLimit();
}

int CAgent::measurePing() {
    if (!m_pingWaiting) return -1;
    m_pingWaiting = 0;
    const uint32_t took = plat::tickCount() - m_pingSentAt;
    // The first time is taken whole, so the average does not climb slowly from 0. Later, an
    // average of 100 and a new time of 140 give (300 + 140) / 4 = 110.
    m_pingAverage = m_pingSamples == 0 ? took : (m_pingAverage * 3 + took) / 4;
    // Stops at the largest int, so the count can never overflow and the test for the first sample
    // stays true to its meaning.
    if (m_pingSamples < 0x7fffffff) ++m_pingSamples;
    return static_cast<int>(took);
}

void CAgent::setItemRequestPending(int value) {
    m_itemRequestPending = value;
    m_itemRequestTime = plat::tickCount();
}

int CAgent::isItemRequestPending() {
    // A request left unanswered for over a second is dropped, so a lost answer cannot block item
    // requests for good.
    if (m_itemRequestPending && plat::tickCount() - m_itemRequestTime > 1000) m_itemRequestPending = 0;
    return m_itemRequestPending;
}

void resetAgent() {
    CAgent& a = s_agent;
    a.reset();
    a.closeRelay();
    a.m_keepAlivePeriod = 30;
    a.m_lastKeepAlive = 0;
    a.m_relayUp = 0;
    a.m_encryption = 0;
    a.m_handshakePending = a.m_awaitingSecureAnswer = 0;
    a.m_lastSendTime = a.m_throttleStart = 0;
    a.m_throttleCount = a.m_awaitingAnswer = 0;
    a.m_relayId = 0;
    std::memset(a.m_accountId, 0, sizeof(a.m_accountId));
    std::memset(a.m_characterName, 0, sizeof(a.m_characterName));
    a.m_connectTimeout = a.m_connectStart = 0;
    a.m_checkSeed = 0;
    a.m_sendSequence = 0;
    std::memcpy(a.m_keyRow, kDefaultPacketKeyRow, sizeof(a.m_keyRow));
    a.m_keyNumber = 0;
    a.m_macText.clear();
    std::memset(a.m_runDigits, 0, sizeof(a.m_runDigits));
    plat::destroySecureChannel(a.m_secure);
    // connect and the destructor destroy m_secure again, so it must not keep pointing at the
    // destroyed channel.
    a.m_secure = nullptr;
    a.m_socket.m_sendSuppress = a.m_relaySocket.m_sendSuppress = 0;
    std::memset(s_replyCodes, 0, sizeof(s_replyCodes));
    s_fastAction = 0;
}
