/*
 * Plays the server's end of the game protocol on a loopback port, inside the test's own process.
 * poll() drives it: it accepts connections, cuts the received bytes into frames, decodes and
 * stores each one, runs the handler registered for its opcode and flushes what is queued to go
 * out. serveDemoWorld registers handlers that lead a client from the server list through login,
 * character choice and join into a map. What the server knows of a player is kept per connection
 * in demoSessions, and the movement and actor info handlers ignore a connection until 0x1022 has
 * marked it as entered.
 */
#include "testkit/test_server.h"
#include "testkit/test_server_create.h"
#include "testkit/test_server_chat_relay.h"
#include "testkit/test_server_chat.h"
#include "testkit/test_server_field_marker.h"
#include "testkit/test_server_fights.h"
#include "testkit/test_server_item_use.h"
#include "testkit/test_server_inventory.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/byte_order.h"
#include "engine/core/byte_scramble.h"
#include "engine/core/key_material.h"
#include "engine/core/packet_scramble.h"
#include "platform/clock.h"
#include "platform/secure_channel.h"
#include "testkit/actor_message_writers.h"
#include "testkit/actor_record_writers.h"
#include "testkit/companion_message_writers.h"
#include "testkit/test_server_costume.h"
#include "testkit/demo_mini_pets.h"
#include "testkit/test_server_skills.h"
// the demo NPC talk and the leave countdown
#include "testkit/test_server_npc_talk.h"
#include "testkit/demo_skill_tree.h"

namespace testkit {

TestServer::TestServer(uint16_t port, bool encrypted) : m_encrypted(encrypted) {
    m_listener = plat::listenTcp(plat::loopbackAddress(), port, &m_port);
}

TestServer::~TestServer() {
    // Secure channels are destroyed here and not in drop(), which closes only the socket, so a
    // dropped connection's channel lasts as long as its entry.
    for (Connection& c : m_connections) {
        if (c.socket != plat::kNoSocket) plat::closeSocket(c.socket);
        plat::destroySecureChannel(c.secure);
    }
    if (m_listener != plat::kNoSocket) plat::closeSocket(m_listener);
}

void TestServer::accept() {
    // Takes connections until none is waiting. Entries are appended and drop() leaves them in
    // place, so an index stays good for later calls.
    for (;;) {
        const plat::SocketHandle s = plat::acceptSocket(m_listener);
        if (s == plat::kNoSocket) return;
        Connection c;
        c.socket = s;
        // This row stands until sendWelcome or sendKeyRefresh brings another.
        std::memcpy(c.keyRow, kDefaultPacketKeyRow, sizeof(c.keyRow));
        m_connections.push_back(std::move(c));
        if (m_encrypted) {
            // The stored entry is used from here on, because c has been moved from.
            Connection& n = m_connections.back();
            n.secure = plat::createSecureChannel(true);
            uint8_t hello[plat::kSecureHandshakeSize];
            const long len = plat::gen_handshake(n.secure, hello, sizeof(hello));
            // The handshake goes out raw through sendBytes; send() would seal it, as the channel
            // is already set.
            sendBytes(lastConnection(), hello, static_cast<size_t>(len));
        }
    }
}

// One round of work on the caller's thread, waiting up to timeoutMs for something to read. Returns
// the number of frames delivered, so 0 after a timeout. Frames queued with a delay leave only when
// a flush runs, so a test that uses delays has to go on polling.
int TestServer::poll(int timeoutMs) {
    if (!listening()) return 0;
    // sockets[0] is the listener, with owner -1. Closed connections are left out, so owners is
    // needed to get back to the connection: with connection 0 closed, sockets[1] belongs to
    // connection 1.
    std::vector<plat::SocketHandle> sockets{m_listener};
    std::vector<int> owners{-1};
    for (size_t i = 0; i < m_connections.size(); ++i) {
        if (m_connections[i].socket == plat::kNoSocket) continue;
        sockets.push_back(m_connections[i].socket);
        owners.push_back(static_cast<int>(i));
    }
    std::unique_ptr<bool[]> ready(new bool[sockets.size()]);
    bool* readable = ready.get();
    plat::waitReadable(sockets.data(), static_cast<int>(sockets.size()), readable, timeoutMs);
    int frames = 0;
    // Connections accepted now are not in sockets and are first read in the next round. The owners
    // stay right because accept() only appends.
    if (readable[0]) accept();
    for (size_t i = 1; i < sockets.size(); ++i)
        if (readable[i]) frames += readFrom(owners[i]);
    // Goes over all connections, not just the readable ones, since a delayed frame may have come
    // due or a full socket may have room again.
    for (size_t i = 0; i < m_connections.size(); ++i) flush(static_cast<int>(i));
    return frames;
}

int TestServer::readFrom(int index) {
    Connection& c = m_connections[static_cast<size_t>(index)];
    uint8_t chunk[65536];
    // Drains the socket into the inbox first. A read of 0 or a real error closes the socket, but
    // the bytes already received are still cut into frames below.
    for (;;) {
        const long n = plat::receiveSocket(c.socket, chunk, sizeof(chunk));
        if (n > 0) {
            c.inbox.insert(c.inbox.end(), chunk, chunk + n);
            continue;
        }
        if (n == 0 || plat::lastNetError() != plat::kNetWouldBlock) {
            plat::closeSocket(c.socket);
            c.socket = plat::kNoSocket;
        }
        break;
    }
    int frames = 0;
    // p counts the inbox bytes used up; they are erased together at the end, and a partial frame
    // stays for the next read. With 20 bytes waiting, a first frame of 14 and a longer second one,
    // p stops at 14 and 6 bytes are kept.
    size_t p = 0;
    for (;;) {
        // Looked up again on each pass, so that no reference is held across deliver(), whose
        // handlers get the whole server to work on.
        Connection& cc = m_connections[static_cast<size_t>(index)];
        const size_t left = cc.inbox.size() - p;
        if (cc.secure && !cc.handshakeDone) {
            if (left < plat::kSecureHandshakeSize) break;
            // The block is used up whether or not it completes the handshake; after a failure the
            // next block of the same size is tried.
            cc.handshakeDone = plat::process_handshake(cc.secure, cc.inbox.data() + p, plat::kSecureHandshakeSize) == 1;
            p += plat::kSecureHandshakeSize;
            // Comes after the handshake because the answer goes through send() and is sealed with
            // the channel.
            if (cc.handshakeDone && autoSecureAnswer) sendSecureAnswer(index, 1);
            continue;
        }
        if (cc.secure) {
            if (left < plat::kSecureRecordHeader) break;
            // The 32-bit size at byte 6 of a record does not count the record's header, so that is
            // added here.
            const size_t record = readU32LE(cc.inbox.data() + p + 6) + plat::kSecureRecordHeader;
            if (left < record) break;
            Frame plain(record);
            const long n = plat::decrypt_msg(cc.secure, plain.data(), cc.inbox.data() + p, plain.size(), record, 0);
            p += record;
            // Fewer than 6 bytes cannot hold the frame header deliver() counts on. Such a record
            // is tallied and skipped, and reading goes on at the next one.
            if (n < 6) {
                ++m_refusedRecords;
                continue;
            }
            plain.resize(static_cast<size_t>(n));
            deliver(index, plain);
            ++frames;
            continue;
        }
        if (left < 2) break;
        // The length at the start of a frame includes its 6 header bytes, so 6 is the least it can
        // be.
        const uint16_t length = readU16LE(cc.inbox.data() + p);
        if (length < 6) {  // garbage: the connection cannot be framed any more
            drop(index);
            return frames;
        }
        if (left < length) break;
        deliver(index, Frame(cc.inbox.begin() + static_cast<long>(p), cc.inbox.begin() + static_cast<long>(p + length)));
        ++frames;
        p += length;
    }
    Connection& cc = m_connections[static_cast<size_t>(index)];
    cc.inbox.erase(cc.inbox.begin(), cc.inbox.begin() + static_cast<long>(p));
    return frames;
}

void TestServer::deliver(int index, const Frame& wire) {
    Connection& c = m_connections[static_cast<size_t>(index)];
    // A frame starts with its length, opcode and check value, two bytes each, and the body
    // follows. wire keeps the bytes as they came, plain is the copy decoded in place below, and
    // checkOk stays true for opcodes whose check is not tested.
    ReceivedFrame r{index, readU16LE(wire.data() + 2), wire, wire, true};
    uint8_t* body = r.plain.data() + 6;
    const size_t bodyLength = r.plain.size() - 6;
    const uint16_t op = r.opcode;
    // The opcode picks the coding: the body of 0x1001 is unscrambled with its opcode, that of
    // 0x1023 has the connection's key row subtracted, and 0x1021 or anything from 0x7000 up is
    // left alone.
    if (op == 0x1000 || op == 0x1007 || op == 0x1021 || op >= 0x7000) {
        // sent as built
    } else if (op < 0x1021) {
        unscramblePacketBody(body, bodyLength, op);
    } else {
        const uint32_t expected = nextPacketSequence(c.sequence);
        r.checkOk = readU16LE(wire.data() + 4) == static_cast<uint16_t>(makePacketCheck(expected, c.keyNumber, c.checkSeed));
        // The sequence moves on only for a right check, so after a wrong one the next frame is
        // measured against the same number. A frame that fails is still decoded, stored and handed
        // to its handler; checkOk is how a test finds out.
        if (r.checkOk) c.sequence = expected;
        subtractPacketKey(body, bodyLength, c.keyRow);
    }
    m_received.push_back(r);
    // The frame is stored before its handler runs, so the handler already finds it with countOf()
    // and lastOf().
    const auto h = m_handlers.find(op);
    if (h != m_handlers.end()) h->second(*this, m_received.back());
}

void TestServer::flush(int index) {
    Connection& c = m_connections[static_cast<size_t>(index)];
    if (c.socket == plat::kNoSocket) return;
    const uint32_t now = plat::tickCount();
    // The signed difference keeps working when the tick counter wraps: due 0xFFFFFFFE and now 5
    // give 7, so the frame is sent. A frame not yet due stops the loop and holds back those behind
    // it, which keeps the order of sending.
    while (!c.outbox.empty() && static_cast<int32_t>(now - c.outbox.front().due) >= 0) {
        Frame& bytes = c.outbox.front().bytes;
        const long n = plat::sendSocket(c.socket, bytes.data(), bytes.size());
        if (n < 0) {
            if (plat::lastNetError() == plat::kNetWouldBlock) return;
            // drop() clears the outbox that bytes refers into, so the function has to return right
            // after it.
            drop(index);
            return;
        }
        // After a partial send the rest stays at the front, and the next flush goes on from there.
        bytes.erase(bytes.begin(), bytes.begin() + n);
        if (!bytes.empty()) return;
        c.outbox.erase(c.outbox.begin());
    }
}

void TestServer::send(int connection, const Frame& frame) {
    Connection& c = m_connections[static_cast<size_t>(connection)];
    if (c.secure) {
        const Frame record = sealRecord(connection, frame);
        sendBytes(connection, record.data(), record.size());
        return;
    }
    sendBytes(connection, frame.data(), frame.size());
}

Frame TestServer::sealRecord(int connection, const Frame& frame) {
    Connection& c = m_connections[static_cast<size_t>(connection)];
    // Room for the frame plus record header and tag; the record is then cut to the length
    // encrypt_msg reports, or emptied when that is 0 or less.
    Frame record(frame.size() + plat::kSecureRecordHeader + plat::kSecureTagSize);
    const long n = plat::encrypt_msg(c.secure, record.data(), frame.data(), record.size(), frame.size(), 0xfffb);
    record.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return record;
}

void TestServer::sendBytes(int connection, const uint8_t* data, size_t size, uint32_t delayMs) {
    Connection& c = m_connections[static_cast<size_t>(connection)];
    // Queued even without a delay, so it cannot overtake frames already waiting. The flush sends
    // it at once when nothing is in front.
    c.outbox.push_back({plat::tickCount() + delayMs, Frame(data, data + size)});
    flush(connection);
}

void TestServer::drop(int connection) {
    Connection& c = m_connections[static_cast<size_t>(connection)];
    if (c.socket != plat::kNoSocket) plat::closeSocket(c.socket);
    // The entry stays, with kNoSocket marking it closed for isOpen(), poll() and flush().
    c.socket = plat::kNoSocket;
    c.outbox.clear();
}

int TestServer::connectionCount() const { return static_cast<int>(m_connections.size()); }

bool TestServer::isOpen(int connection) const {
    return connection >= 0 && connection < connectionCount() &&
           m_connections[static_cast<size_t>(connection)].socket != plat::kNoSocket;
}

int TestServer::countOf(uint16_t opcode) const {
    int n = 0;
    for (const ReceivedFrame& r : m_received) n += r.opcode == opcode;
    return n;
}

const ReceivedFrame* TestServer::lastOf(uint16_t opcode) const {
    // Searches from the newest frame back; the pointer leads into m_received and is null when no
    // such frame has come.
    for (auto it = m_received.rbegin(); it != m_received.rend(); ++it)
        if (it->opcode == opcode) return &*it;
    return nullptr;
}

void TestServer::setLoginSeed(int connection, uint16_t seed) { m_connections[static_cast<size_t>(connection)].loginSeed = seed; }
uint16_t TestServer::loginSeed(int connection) const { return m_connections[static_cast<size_t>(connection)].loginSeed; }

void TestServer::sendWelcome(int connection, const Welcome& w) {
    Connection& c = m_connections[static_cast<size_t>(connection)];
    send(connection, makeWelcome(w));
    // Result 1 leaves the check seed, sequence and key as they were. Otherwise they have to match
    // what the client was just told, or deliver() would find its next keyed frames wrong.
    if (w.result == 1) return;
    c.checkSeed = w.checkSeed;
    c.sequence = w.sequenceStart;
    c.keyNumber = 0;
    // A key row has 93 bytes; for any other length the connection keeps the row it had.
    if (w.keyRow.size() == 93) std::memcpy(c.keyRow, w.keyRow.data(), 93);
}

void TestServer::sendKeyRefresh(int connection, uint16_t keyNumber, const std::vector<uint8_t>& keyRow) {
    Connection& c = m_connections[static_cast<size_t>(connection)];
    send(connection, makeKeyRefresh(keyNumber, keyRow));
    // Only the key number and row change; the sequence and the check seed run on from the welcome.
    c.keyNumber = keyNumber;
    if (keyRow.size() == 93) std::memcpy(c.keyRow, keyRow.data(), 93);
}

void TestServer::sendSecureAnswer(int connection, uint16_t result) {
    Frame f = makeFrame(0x1ffe, 8);
    writeU16LE(f.data() + 6, result);
    send(connection, f);
}

bool TestServer::handshakeDone(int connection) const { return m_connections[static_cast<size_t>(connection)].handshakeDone; }

LoginFields readLoginFields(const Frame& plain) {
    LoginFields l{};
    // The last field, the long password, ends at 148 + 64 = 212; a shorter frame gives the fields
    // their initial values.
    if (plain.size() < 212) return l;
    Frame f = plain;
    // The seeds lie outside the scrambled ranges and are needed to undo them, so they are read
    // first. The work is done on a copy, which leaves the received frame as it was.
    const uint16_t loginSeed = readU16LE(f.data() + 144);
    const uint16_t passwordSeed = readU16LE(f.data() + 146);
    descrambleBytes(loginSeed, f.data() + 8, 20);
    descrambleBytes(passwordSeed, f.data() + 28, 20);
    auto text = [&](size_t at, size_t size) {
        // Stops at a zero byte or at the field's end, so a field filled to its last byte is read
        // whole without a terminator.
        size_t n = 0;
        while (n < size && f[at + n]) ++n;
        return std::string(reinterpret_cast<const char*>(f.data() + at), n);
    };
    l.clientVersion = readU16LE(f.data() + 6);
    l.account = text(8, 20);
    l.password = text(28, 20);
    l.serverName = text(48, 18);
    l.address = text(66, 64);
    l.runDigits = text(130, 12);
    l.flags = readU16LE(f.data() + 142);
    l.loginSeed = loginSeed;
    l.passwordSeed = passwordSeed;
    l.longPassword = text(148, 64);
    return l;
}

namespace {

// The login seed, check value and name of a 0x1005 or 0x1006 body; false when the check
// value does not unscramble to the program's own.
bool readCharacterRequest(const ReceivedFrame& r, std::string& name) {
    // The name ends at 12 + 18 = 30. It is set even when the check fails, so a caller can still
    // report it; for a shorter frame it is left untouched.
    if (r.plain.size() < 30) return false;
    Frame f = r.plain;
    descrambleBytes(readU16LE(f.data() + 6), f.data() + 8, 4);
    size_t n = 0;
    while (n < 18 && f[12 + n]) ++n;
    name.assign(reinterpret_cast<const char*>(f.data() + 12), n);
    return std::memcmp(f.data() + 8, kLoginCheckValue, 4) == 0;
}

std::string frameText(const Frame& f, size_t at, size_t size) {
    // Bounded by the frame as well as the field: a frame that ends inside the field gives the part
    // that is there, and one that ends before it gives an empty string.
    size_t n = 0;
    while (at + n < f.size() && n < size && f[at + n]) ++n;
    return at < f.size() ? std::string(reinterpret_cast<const char*>(f.data() + at), n) : std::string();
}

const DemoCharacter* findCharacter(const DemoWorld& world, const std::string& name) {
    for (const DemoCharacter& c : world.characters)
        if (c.name == name) return &c;
    return nullptr;
}

const DemoWorld::Map* findMap(const DemoWorld& world, uint16_t number) {
    for (const DemoWorld::Map& m : world.maps)
        if (m.number == number) return &m;
    return nullptr;
}

DemoSession* enteredSession(TestServer& server, int connection) {
    auto it = server.demoSessions.find(connection);
    // Null until the 0x1022 handler has set entered, which is how the later handlers pass over
    // requests that come too early.
    return it != server.demoSessions.end() && it->second.entered ? &it->second : nullptr;
}

MapPoint* enteredUnit(TestServer& server, int connection, uint16_t index) {
    DemoSession* session = enteredSession(server, connection);
    if (!session) return nullptr;
    auto it = session->units.find(index);
    // Points at the place the server last gave the unit; sendUnitMove and sendUnitStop write the
    // new place through it.
    return it == session->units.end() ? nullptr : &it->second;
}

// The record of one of the world's others standing on a point.
void sendOther(TestServer& s, int connection, const DemoWorld::Other& o, MapPoint at) {
    if (o.creature) {
        CreatureActorRecord a{};
        a.id = o.index;
        a.level = o.level;
        a.scale = 100;
        a.side = 1;
        a.hpRatio = 255;
        // 40 a level, against 100 plus 20 a level for a character below: level 10 gives 400 here
        // and 300 there.
        a.maxHp = 40u * o.level;
        a.jobAsSent = o.job;
        a.x = at.x;
        a.y = at.y;
        // A name too long for the record is cut and still gets its terminator.
        std::snprintf(a.name, sizeof(a.name), "%s", o.name.c_str());
        s.send(connection, makeCreatureRecordMessage(a));
        return;
    }
    CharacterActorRecord a{};
    a.id = o.index;
    a.level = o.level;
    a.job = o.job;
    a.scale = 10;
    a.hpRatio = 255;
    a.maxHp = static_cast<uint16_t>(100 + 20 * o.level);
    a.weaponLook = o.weaponLook;
    a.wornValue = o.glow;
    a.secondLook = 15;
    a.thirdLook = 3;
    a.guildId = 0xffff;
    a.badgeLeft = 24;
    a.badgeRight = 24;
    a.x = at.x;
    a.y = at.y;
    std::snprintf(a.name, sizeof(a.name), "%s", o.name.c_str());
    s.send(connection, makeCharacterRecordMessage(a));
}

// The map a character enters: its own when the world has it, else the first.
uint16_t mapOf(const DemoWorld& world, uint16_t lastMap) {
    if (findMap(world, lastMap)) return lastMap;
    return world.maps.empty() ? 0 : world.maps.front().number;
}

void tell(const DemoWorld& world, const char* format, ...) __attribute__((format(printf, 2, 3)));
void tell(const DemoWorld& world, const char* format, ...) {
    // Nothing is formatted when nobody listens; a line of more than 511 characters is cut.
    if (!world.onEvent) return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    world.onEvent(line);
}

const char* mapFileOf(const DemoWorld& world, uint16_t number) {
    const DemoWorld::Map* map = findMap(world, number);
    return map ? map->file.c_str() : "?";
}

}  // namespace

void serveDemoWorld(TestServer& server, const DemoWorld& world) {
    // The character list changes with deletions; every handler sees the same one.
    auto characters = std::make_shared<std::vector<DemoCharacter>>(world.characters);
    // Each handler captures its own copy of world, so the caller's may go away and later changes
    // to it have no effect. Only the shared characters list changes for several handlers at once.
    server.on(0x1007, [world](TestServer& s, const ReceivedFrame& r) {
        s.setLoginSeed(r.connection, world.loginSeed);
        s.send(r.connection, makeServerList(world.loginSeed, world.servers));
        tell(world, "server list of %zu servers sent to connection %d", world.servers.size(), r.connection);
    });
    server.on(0x1001, [world, characters](TestServer& s, const ReceivedFrame& r) {
        const LoginFields l = readLoginFields(r.plain);
        // The long password wins when it is filled in; the short field has room for only 20 bytes.
        const std::string& password = l.longPassword.empty() ? l.password : l.longPassword;
        if (l.account != world.account || password != world.password || l.passwordSeed != kPasswordSeed) {
            s.send(r.connection, makeLoginResult(2, 0, world.loginSeed));
            tell(world, "login of account \"%s\" refused", l.account.c_str());
            return;
        }
        // The client has to bring this key back in 0x1021, where it decides the join result.
        s.send(r.connection, makeLoginResult(0, world.loginKey, world.loginSeed));
        s.send(r.connection, makeCharacterList(world.loginSeed, *characters));
        tell(world, "login of account \"%s\" accepted, %zu characters sent", l.account.c_str(), characters->size());
    });
    server.on(0x1005, [world, characters](TestServer& s, const ReceivedFrame& r) {
        std::string name;
        const bool checkOk = readCharacterRequest(r, name);
        for (auto it = characters->begin(); checkOk && it != characters->end(); ++it)
            if (it->name == name) {
                // erase() ends the use of the iterator, so the handler answers and returns at
                // once, and at most one character goes. Result 0 means deleted, 1 a failed check
                // or an unknown name.
                characters->erase(it);
                s.send(r.connection, makeCharacterDeleted(world.loginSeed, 0));
                return;
            }
        s.send(r.connection, makeCharacterDeleted(world.loginSeed, 1));
    });
    // Character creation: the test's scripted results first, then the world's decision.
    auto createResults = std::make_shared<std::vector<uint16_t>>(world.createResults);
    server.on(0x1004, [world, characters, createResults](TestServer& s, const ReceivedFrame& r) {
        const uint16_t result = answerCreate(s, r, world.loginSeed, *characters, *createResults);
        tell(world, "character creation answered with result %u", result);
    });
    server.on(0x1006, [world, characters](TestServer& s, const ReceivedFrame& r) {
        std::string name;
        bool known = readCharacterRequest(r, name) && !name.empty();
        if (known) {
            // A right check and a name are not enough: known is cleared and set again only if the
            // shared list, after any deletions, has that name.
            known = false;
            for (const DemoCharacter& c : *characters) known = known || c.name == name;
        }
        s.send(r.connection, makeCharacterChosen(world.loginSeed, known ? 0 : 1));
        tell(world, "character \"%s\" %s", name.c_str(), known ? "chosen" : "refused");
    });
    server.on(0x1021, [world](TestServer& s, const ReceivedFrame& r) {
        const bool keyOk = readU32LE(r.plain.data() + 28) == world.loginKey;
        // operator[] makes the session on the first join and finds it again on a later one.
        DemoSession& session = s.demoSessions[r.connection];
        session.character = frameText(r.plain, 32, 18);
        const DemoCharacter* c = findCharacter(world, session.character);
        session.mapNumber = mapOf(world, c ? c->lastMap : 0);
        Welcome w = world.welcome;
        // When the world gives no row of 93 bytes, one is made from the login key. sendWelcome
        // then puts the same row into the message and the connection.
        if (w.keyRow.size() != 93) w.keyRow = makeKeyRow(world.loginKey);
        // The map's file replaces the text only where the world left it at its default, so a
        // chosen text is sent as it is.
        if (w.mapText == Welcome{}.mapText && findMap(world, session.mapNumber))
            w.mapText = findMap(world, session.mapNumber)->file;
        s.sendWelcome(r.connection, w);
        if (w.result != 0) {
            tell(world, "join of \"%s\" refused by the welcome", session.character.c_str());
            return;
        }
        Join j = world.join;
        // A wrong key still gets the welcome; the refusal comes only in the join result.
        if (!keyOk) j.result = 1;
        if (findMap(world, session.mapNumber)) j.mapNumber = session.mapNumber;
        // The client has not loaded this map yet: the answer to the join lets any map in.
        j.mapCondition |= 1;
        s.send(r.connection, makeJoinResult(j));
        tell(world, "join of \"%s\" %s", session.character.c_str(), j.result == 0 ? "accepted" : "refused");
    });
    server.on(0x1022, [world](TestServer& s, const ReceivedFrame& r) {
        auto it = s.demoSessions.find(r.connection);
        const DemoCharacter* c = it == s.demoSessions.end() ? nullptr : findCharacter(world, it->second.character);
        // A connection with no session from 0x1021, or whose character the world does not list,
        // gets no answer.
        if (!c) return;
        DemoSession& session = it->second;
        const uint16_t map = session.mapNumber;
        session.entered = true;
        session.enteredAt = plat::tickCount();
        tell(world, "\"%s\" entered %s at (%u, %u)", c->name.c_str(), mapFileOf(world, map), unsigned{world.heroX},
             unsigned{world.heroY});
        // A second join result, now with result 0. The hero's data and warp and the others'
        // records follow it, and the join-complete message comes only after them.
        Join j = world.join;
        j.result = 0;
        if (findMap(world, map)) j.mapNumber = map;
        s.send(r.connection, makeJoinResult(j));
        session.hero.data = demoHeroData(world, *c, j.mapNumber);
        s.send(r.connection, makeCharacterData(session.hero.data));
        // The character data carries no position: the hero's actor is put on its cell.
        s.send(r.connection, makeActorWarp(j.actorIndex, static_cast<uint16_t>(world.heroX), static_cast<uint16_t>(world.heroY), false));
        std::vector<PositionEntry> positions;
        // Entering again puts every unit back at its home, whatever moves were sent before.
        session.units.clear();
        for (const DemoWorld::Other& o : world.others) {
            const MapPoint home = demoHome(world, o);
            session.units[o.index] = home;
            sendOther(s, r.connection, o, home);
            positions.push_back({o.index, home.x, home.y});
        }
        if (!positions.empty()) s.send(r.connection, makePositionBatch(positions));
        s.send(r.connection, makeJoinComplete());
        if (!world.relayAddress.empty()) s.send(r.connection, makeRelayServer(world.relayId, world.relayAddress));
        session.inventory = demoInventoryFor(world, *c, session.hero.data);
        sendDemoInventory(s, r.connection, session.inventory);
        tell(world, "inventory of \"%s\" sent (%zu items)", c->name.c_str(), session.inventory.slots.size());
        // The guild keeper's hired companion: its creature, then its slot with the hero as owner.
        if (c->name == world.guildKeeper) {
            const MapPoint home = demoHome(world, world.companion);
            session.units[world.companion.index] = home;
            sendOther(s, r.connection, world.companion, home);
            for (const Frame& f : demoCompanionFrames(0, world.companion.index, j.actorIndex, kDemoCompanionName,
                                                      40u * world.companion.level, 10000))
                s.send(r.connection, f);
            tell(world, "companion \"%s\" follows \"%s\"", kDemoCompanionName, c->name.c_str());
        }
        // Set last, because the assignment of the whole inventory above would overwrite it.
        session.inventory.refusePickUp = world.refusePickUpOnJoin;
    });
    // The hero walks: the server confirms the walk with the hero's speed, HP and MP (the
    // client takes any answer as leave to send its next request).
    server.on(0x1023, [world](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = enteredSession(s, r.connection);
        const DemoCharacter* c = session ? findCharacter(world, session->character) : nullptr;
        // 14 bytes are the 6 of the header and two points of 4 bytes each.
        if (!c || r.plain.size() < 14) return;
        const uint8_t* b = r.plain.data();
        session->walks.push_back({0x1023, {readU16LE(b + 6), readU16LE(b + 8)}, {readU16LE(b + 10), readU16LE(b + 12)}, 0});
        const HeroWalkRequest& w = session->walks.back();
        tell(world, "\"%s\" walks from (%u, %u) to (%u, %u)", c->name.c_str(), unsigned{w.at.x}, unsigned{w.at.y},
             unsigned{w.to.x}, unsigned{w.to.y});
        HeroSpeedMessage answer;
        answer.walkSpeed = world.heroWalkSpeed;
        answer.hitPointShare = 10000;
        // demoHeroData keeps MP times 100, so the 15000 of a level 10 hero goes out as 150.
        answer.mp = static_cast<int16_t>(demoHeroData(world, *c, session->mapNumber).mp / 100);
        s.send(r.connection, makeHeroSpeedMessage(answer));
    });
    // The hero stands: acknowledged by a stop that names no unit.
    server.on(0x1024, [world](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = enteredSession(s, r.connection);
        if (!session || r.plain.size() < 12) return;
        const uint8_t* b = r.plain.data();
        const MapPoint at{readU16LE(b + 8), readU16LE(b + 10)};
        // Start and target are the same cell for a stand, so lastHeroPoint can read walks and
        // stands alike.
        session->walks.push_back({0x1024, at, at, readU16LE(b + 6)});
        tell(world, "\"%s\" stands at (%u, %u)", session->character.c_str(), unsigned{at.x}, unsigned{at.y});
        UnitStopMessage ack;
        ack.noActor = true;
        s.send(r.connection, makeUnitStopMessage(ack));
    });
    // Actor info: the record of each listed other where the server last put it.
    server.on(0x1099, [world](TestServer& s, const ReceivedFrame& r) {
        DemoSession* session = enteredSession(s, r.connection);
        if (!session || r.plain.size() < 8) return;
        // The stated count is capped by the ids the frame really holds: a 14-byte frame that
        // claims 10 gives (14 - 8) / 2 = 3.
        const size_t count = std::min<size_t>(readU16LE(r.plain.data() + 6), (r.plain.size() - 8) / 2);
        for (size_t i = 0; i < count; ++i) {
            const uint16_t id = readU16LE(r.plain.data() + 8 + 2 * i);
            const auto unit = session->units.find(id);
            if (unit == session->units.end()) continue;
            for (const DemoWorld::Other& o : world.others)
                if (o.index == id) sendOther(s, r.connection, o, unit->second);
            // The companion has its own field beside world.others, so it needs its own test. It is
            // among the units only once the guild keeper has entered.
            if (id == world.companion.index) sendOther(s, r.connection, world.companion, unit->second);
        }
    });
    serveDemoFights(server, world);
    serveDemoHero(server);
    serveDemoItems(server, world);
    // the inventory window's equips, take-offs, drops and splits answered
    serveDemoInventoryHandling(server);
    // the hero's use requests answered (0x113b, 0x113c)
    serveDemoItemUse(server);
    // the loot around the hero and its pick-ups
    if (world.dropLootOnEntry) serveDemoLoot(server, world);
    // the placed traps beside the hero
    if (world.trapsOnEntry) serveDemoPlacedTraps(server, world);
    // the field marker over the play view
    if (world.fieldMarkerOnEntry) serveDemoFieldMarker(server);
    // the guild record and members asked for at the join
    serveDemoGuild(server, world);
    // chat lines relayed, whispers answered
    serveChatRelay(server, world);
    // Tessel and Corvin answer the player's lines, shouts and whispers
    serveDemoChatter(server, world);
    // the costume counter: lists, purchases for GEM, the bag and wear results
    serveDemoCostumes(server);
    // the second storage, the record block and, when the world has them, the shop signs
    serveDemoShops(server, world);
    // the hero's personal shop (set up, listed, opened, bought from) and the signs' purchases
    serveDemoPersonalShops(server, world);
    // the skill window's raises and pins, the mini-pet tab's pet commands
    serveDemoSkills(server);
    // the ferrywoman's talk (0x103f, 0x1040) and the countdown after a leave request (0x1065)
    serveDemoTalk(server, nullptr, 3, world.talkingNpc);
}

DemoSession* enteredDemoSession(TestServer& server, int connection) { return enteredSession(server, connection); }

bool sendUnitMove(TestServer& server, int connection, uint16_t index, MapPoint from, MapPoint to, uint16_t speed) {
    MapPoint* unit = enteredUnit(server, connection, index);
    if (!unit) return false;
    UnitMoveMessage m;
    m.actorId = index;
    m.fromX = from.x;
    m.fromY = from.y;
    m.toX = to.x;
    m.toY = to.y;
    m.speed = speed;
    // The stored point becomes the target at once, not step by step, so an actor info request
    // during the walk is answered with the end point.
    server.send(connection, makeUnitMoveMessage(m));
    *unit = to;
    return true;
}

bool sendUnitStop(TestServer& server, int connection, uint16_t index, MapPoint at, uint8_t direction, bool snap) {
    MapPoint* unit = enteredUnit(server, connection, index);
    if (!unit) return false;
    UnitStopMessage m;
    m.actorId = index;
    m.direction = direction;
    m.snap = snap;
    m.x = at.x;
    m.y = at.y;
    server.send(connection, makeUnitStopMessage(m));
    *unit = at;
    return true;
}

bool sendKeptDoor(TestServer& server, int connection, uint16_t objectSlot) {
    if (!enteredSession(server, connection)) return false;
    server.send(connection, makeKeptDoor(objectSlot));
    return true;
}

MapPoint lastHeroPoint(const DemoSession& session, const DemoWorld& world) {
    // Newest first, passing over targets of (0, 0): a walk to (10, 12) followed by a stand at (0,
    // 0) gives (10, 12). With no other target left, the hero's start cell is returned.
    for (auto it = session.walks.rbegin(); it != session.walks.rend(); ++it)
        if (it->to.x != 0 || it->to.y != 0) return it->to;
    return {world.heroX, world.heroY};
}

MapPoint demoHome(const DemoWorld& world, const DemoWorld::Other& other) {
    // Measured from the hero's start cell, not from where it stands now: a start of 100 with an
    // offset of 4 gives 104 however far it has walked.
    return {static_cast<uint16_t>(world.heroX + other.dx), static_cast<uint16_t>(world.heroY + other.dy)};
}

bool sendDemoMapChange(TestServer& server, int connection, const DemoWorld& world, uint16_t mapNumber) {
    auto it = server.demoSessions.find(connection);
    const DemoWorld::Map* map = findMap(world, mapNumber);
    if (it == server.demoSessions.end() || !it->second.entered || !map) return false;
    // Kept in the session because the 0x1022 handler takes the map from there for its join result
    // and hero data.
    it->second.mapNumber = mapNumber;
    MapChange m;
    m.mapText = map->file;
    m.mapNumber = mapNumber;
    m.mapIndex = mapNumber;
    server.send(connection, makeMapChange(m));
    server.send(connection, makeEnterWorldTarget());
    return true;
}

HeroData demoHeroData(const DemoWorld& world, const DemoCharacter& c, uint16_t mapNumber) {
    // Worked out from the world alone on each call; what happens during a session does not enter
    // into it.
    HeroData h;
    h.level = c.level;
    h.job = c.shownValue;
    h.name = c.name;
    h.account = world.account;
    h.mapNumber = mapNumber;
    // Stored times 100: level 10 gives (100 + 200) * 100 = 30000 HP and, by the next line, 15000
    // MP.
    h.hp = static_cast<int32_t>(100 + 20 * c.level) * 100;
    h.mp = static_cast<int32_t>(50 + 10 * c.level) * 100;
    h.hpPerHealth = 12;
    h.hpPerLevel = 30;
    h.gold = 1000u * c.level;
    h.weapon = c.looks[0];
    h.skills = demoLearnedSkills();
    // the skill window's points to raise with
    h.skillPoints = world.heroSkillPoints;
    for (const auto& [name, item] : world.bags)
        if (name == c.name) h.bag.push_back(item);
    for (const DemoCarried& carried : world.carried)
        if (carried.character == c.name) h.extraBagRows = carried.extraBagRows;
    // The demo guild (its master) and titles.
    if (c.name == world.guildKeeper) {
        h.guildId = kDemoGuildId;
        h.guildRank = kDemoGuildRank;
        h.titles = demoHeroTitles();
    }
    // The demo mini-pets and their term, a few years ahead.
    if (c.name == world.petKeeper) {
        for (const MiniPetFields& pet : demoMiniPets()) h.miniPets.push_back(writeMiniPetRecord(pet));
        h.activePets[0] = 0;
        h.activePets[1] = 1;
        const uint16_t term[5] = {30, 6, 1, 12, 0};
        std::copy(term, term + 5, h.petTerm);
    }
    // The character's quest slots.
    for (const auto& [name, words] : world.quests)
        if (name == c.name) std::copy(words.begin(), words.end(), h.quests);
    // With several entries for one character, the last one listed decides.
    for (const DemoWorld::QuestProgress& p : world.questProgress) {
        if (p.character != c.name) continue;
        std::copy(p.timers.begin(), p.timers.end(), h.questTimers);
        h.storyChapter = p.storyChapter;
        h.storyPart = p.storyPart;
        h.questsDone = p.done;
    }
    return h;
}

void serveStagePerAttack(TestServer& server, std::function<bool(TestServer&, int, int)> stage) {
    // Shared, so that copies of the handler go on with the same counts.
    auto stages = std::make_shared<std::map<int, int>>();
    server.on(0x1025, [stage = std::move(stage), stages](TestServer& s, const ReceivedFrame& r) {
        // A connection's first attack finds 0. The count moves on only when stage returns true, so
        // answers of true, false, true ask for stages 0, 1 and 1, and the next attack for 2.
        int& next = (*stages)[r.connection];
        if (stage(s, r.connection, next)) ++next;
    });
}

}  // namespace testkit
