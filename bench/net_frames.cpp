// Frames per second through the receive path (cut, unbundle, queue, dispatch to an empty
// handler) and the send path (build, scramble, check word), in memory and over loopback.
#include <benchmark/benchmark.h>

#include <vector>

#include "client/net/agent.h"
#include "client/net/messages/login_messages.h"
#include "engine/core/packet_scramble.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/net.h"
#include "platform/window.h"
#include "testkit/net_frames.h"
#include "testkit/test_server.h"

namespace {

// Measures how fast frames pass through the global s_agent, first on plain byte buffers and then
// over a loopback connection. The receive benchmarks give it a prebuilt batch and empty its queue
// with dispatchPackets; the send ones build frames by hand or through sendCommand. For loopback,
// LoopbackRig holds a server and a window whose procedure hands socket messages to the agent, so
// pump has to keep running for traffic to get through. The agent's state outlives a benchmark, so
// each user resets it before and after.
void emptyHandler(const uint8_t*) {}

constexpr int kBatch = 200;  // frames per read: below the queue's 256 slots

std::vector<uint8_t> batchOf(uint16_t length, bool bundled) {
    std::vector<testkit::Frame> frames;
    for (int i = 0; i < kBatch; ++i) frames.push_back(testkit::makeFrame(0x1122, length));
    // The 200 frames become the contents of a single bundle, so the item count per batch stays the
    // same.
    if (bundled) frames = {testkit::makeBundle(frames)};
    std::vector<uint8_t> all;
    for (const auto& f : frames) all.insert(all.end(), f.begin(), f.end());
    return all;
}

void prepareAgent() {
    resetAgent();
    registerPacketHandlers();
    // Set after the regular registration, so that a handler registered there for 0x1122 cannot
    // replace the empty one.
    setPacketHandler(0x1122, emptyHandler);
    // Set by hand because the in-memory benchmark never connects.
    s_agent.m_connectionOpen = 1;
}

// Reads of 200 frames, cut at a fixed odd size so most reads keep a tail.
void BM_ReceiveInMemory(benchmark::State& state) {
    prepareAgent();
    const std::vector<uint8_t> bytes = batchOf(static_cast<uint16_t>(state.range(0)), state.range(1) != 0);
    const size_t cut = 1499;
    for (auto _ : state) {
        // A batch of 6400 bytes, for example, goes in as four reads of 1499 and a last one of 404.
        for (size_t at = 0; at < bytes.size(); at += cut)
            s_agent.takeReceived(bytes.data() + at, static_cast<uint32_t>(std::min(cut, bytes.size() - at)));
        // Dispatched once after all the reads, so the queue has to hold the whole batch.
        s_agent.dispatchPackets();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    resetAgent();
}
BENCHMARK(BM_ReceiveInMemory)->Args({32, 0})->Args({32, 1})->Args({256, 0});

// Build and scramble a keyed request and a login-phase request, without a socket.
void BM_SendBuildAndScramble(benchmark::State& state) {
    uint8_t keyRow[93];
    // The product wraps at 256: entry 36 is 252, entry 37 is 3.
    for (int i = 0; i < 93; ++i) keyRow[i] = static_cast<uint8_t>(i * 7);
    uint32_t sequence = 1;
    const bool keyed = state.range(0) != 0;
    for (auto _ : state) {
        uint8_t f[20];
        writePacketHead(f, 20, keyed ? 0x10bf : 0x1005);
        // Seven 16-bit values fill bytes 6 to 19, the 14 bytes that are keyed or scrambled below.
        for (int i = 0; i < 7; ++i) writeU16LE(f + 6 + 2 * i, static_cast<uint16_t>(i));
        if (keyed) {
            // The sequence carries over between iterations, so each keyed frame computes its check
            // from the next number.
            sequence = nextPacketSequence(sequence);
            writeU16LE(f + 4, static_cast<uint16_t>(makePacketCheck(sequence, 1, 2)));
            addPacketKey(f + 6, 14, keyRow);
        } else {
            scramblePacketBody(f + 6, 14, 0x1005);
        }
        benchmark::DoNotOptimize(f);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendBuildAndScramble)->Arg(1)->Arg(0);

intptr_t benchProc(plat::WindowId w, uint32_t msg, uintptr_t wp, intptr_t lp) {
    if (msg == plat::kMsgSocket)
        return s_agent.onSocketEvent(static_cast<plat::SocketHandle>(wp), static_cast<uint32_t>(lp));
    return plat::defaultWindowProc(w, msg, wp, lp);
}

struct LoopbackRig {
    testkit::TestServer server;
    plat::WindowId window = 0;
    LoopbackRig() {
        plat::setHeadless(true);
        plat::resetWindows();
        plat::resetSocketWatches();
        plat::WindowDesc d;
        d.title = "bench";
        d.clientWidth = 32;
        d.clientHeight = 32;
        d.proc = benchProc;
        window = plat::createWindow(d);
        prepareAgent();
        s_agent.init(window, 30);
        setPacketHandler(0x1122, emptyHandler);
        s_agent.connect("127.0.0.1", server.port(), 20, 0);
        // Connecting needs the server and the window messages served in turn; the bound keeps a
        // failed connection from looping forever.
        for (int i = 0; i < 10000 && s_agent.pollConnect() != kConnectDone; ++i) pump(1);
    }
    // The client side closes here while the server still exists, as members are destroyed after
    // this body.
    ~LoopbackRig() {
        s_agent.closeAll();
        resetAgent();
        plat::resetSocketWatches();
        plat::resetWindows();
    }
    // Serves the server first, then drains the window's messages, so socket events already posted
    // reach the agent in the same call.
    void pump(int wait) {
        server.poll(wait);
        plat::Message m;
        while (plat::peekMessage(m)) plat::dispatchMessage(m);
    }
};

// Server writes 200 frames; the client reads, frames and dispatches them all.
void BM_ReceiveLoopback(benchmark::State& state) {
    LoopbackRig rig;
    const std::vector<uint8_t> bytes = batchOf(32, false);
    uint64_t frames = 0;
    for (auto _ : state) {
        rig.server.sendBytes(0, bytes.data(), bytes.size());
        uint64_t got = 0;
        for (int i = 0; i < 100000 && got < kBatch; ++i) {
            rig.pump(0);
            // Counted before dispatching, which takes the frames off the queue.
            got += static_cast<uint64_t>(s_agent.m_queue.count());
            s_agent.dispatchPackets();
        }
        frames += got;
    }
    state.SetItemsProcessed(static_cast<int64_t>(frames));
}
BENCHMARK(BM_ReceiveLoopback);

// Client builds, scrambles and sends 200 keyed requests; the server takes them all.
void BM_SendLoopback(benchmark::State& state) {
    LoopbackRig rig;
    uint64_t frames = 0;
    for (auto _ : state) {
        // Starts the count of 0x10bf from zero, or the wait below would be met by the previous
        // batch.
        rig.server.clearReceived();
        for (int i = 0; i < kBatch; ++i) s_agent.sendCommand(5, static_cast<uint16_t>(i));
        for (int i = 0; i < 100000 && rig.server.countOf(0x10bf) < kBatch; ++i) rig.pump(0);
        frames += static_cast<uint64_t>(rig.server.countOf(0x10bf));
    }
    state.SetItemsProcessed(static_cast<int64_t>(frames));
}
BENCHMARK(BM_SendLoopback);

}  // namespace
