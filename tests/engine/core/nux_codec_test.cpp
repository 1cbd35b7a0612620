// The archive codec: round trips, the bitstream's fixed forms, and damaged streams.
#include "engine/core/nux_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/error_box.h"
#include "platform/msgbox.h"
#include "testkit/archive_fixtures.h"

namespace {

bool appendOut(void* c, const uint8_t* b, size_t n) {
    static_cast<std::string*>(c)->append(reinterpret_cast<const char*>(b), n);
    return true;
}

struct Encoded {
    std::string body;
    bool unpackable;
    uint16_t crc;
};

Encoded encode(const std::string& in) {
    cLH5ENCODER enc;
    NuxMemorySource m{reinterpret_cast<const uint8_t*>(in.data()), in.size(), 0};
    Encoded e;
    EXPECT_EQ(enc.encode(readNuxMemory, &m, appendOut, &e.body), 1);
    e.unpackable = enc.unpackable();
    e.crc = enc.crc();
    EXPECT_EQ(enc.compressedSize(), e.body.size());
    return e;
}

// Decodes in pieces of the given size (a whole window except the last).
bool decode(const std::string& body, size_t size, std::string& out, cLH5DECODER::Result* result = nullptr) {
    auto dec = std::make_unique<cLH5DECODER>();
    NuxMemorySource m{reinterpret_cast<const uint8_t*>(body.data()), body.size(), 0};
    dec->decodeStart(readNuxMemory, &m, body.size());
    out.clear();
    while (out.size() < size) {
        const size_t n = std::min<size_t>(kLh5Window, size - out.size());
        const cLH5DECODER::Result r = dec->decodeBytes(n);
        if (result) *result = r;
        if (r != cLH5DECODER::kOk) return false;
        out.append(reinterpret_cast<const char*>(dec->window()), n);
    }
    return true;
}

class Codec : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        plat::clearRecordedMessageBoxes();
        resetErrorBox();
    }
};

TEST_F(Codec, RoundTripsEveryKindOfInput) {
    struct Case {
        const char* what;
        std::string data;
        bool shrinks;
    };
    std::string runs;
    for (int i = 0; i < 300; ++i) runs += std::string(static_cast<size_t>(i % 40 + 1), static_cast<char>('a' + i % 26));
    const std::vector<Case> cases = {
        {"tiny", "hello hello hello hello hello", true},
        {"one window exactly", testkit::makeTextData(8192, 3), true},
        {"text over many windows", testkit::makeTextData(3 * 1024 * 1024 + 17, 5), true},
        {"zeros: longest matches, single-symbol codes", std::string(200000, '\0'), true},
        {"runs of varying length", runs, true},
        {"noise", testkit::makeNoiseData(70000, 9), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Encoded e = encode(c.data);
        EXPECT_EQ(e.crc, updateCrc16(0, c.data.data(), c.data.size()));
        EXPECT_EQ(!e.unpackable, c.shrinks);
        if (e.unpackable) {
            EXPECT_LE(e.body.size(), c.data.size());
            continue;
        }
        EXPECT_LT(e.body.size(), c.data.size());
        std::string back;
        ASSERT_TRUE(decode(e.body, c.data.size(), back));
        EXPECT_TRUE(back == c.data);
    }
}

TEST_F(Codec, EmptyInputIsUnpackableAndWritesNothing) {
    const Encoded e = encode("");
    EXPECT_TRUE(e.unpackable);
    EXPECT_TRUE(e.body.empty());
}

TEST_F(Codec, Crc16IsTheArcVariant) {
    EXPECT_EQ(updateCrc16(0, "123456789", 9), 0xBB3D);
    EXPECT_EQ(updateCrc16(0, "", 0), 0);
}

// A single repeated byte: the C code has one symbol (5, 5, 9 zero bits and the 9-bit
// symbol), so no code words follow for the items; the P code has one symbol too.
TEST_F(Codec, SingleSymbolBlockHasTheFixedHead) {
    // 'A' then a long match: two C symbols. Use a block of literals of one value instead:
    // runs shorter than 3 cannot match, so "ab" repeated gives literals only at the start.
    const std::string data(1000, 'x');
    const Encoded e = encode(data);
    ASSERT_FALSE(e.unpackable);
    std::string back;
    ASSERT_TRUE(decode(e.body, data.size(), back));
    EXPECT_EQ(back, data);

    // Hand-made block: item count 3, T code single symbol 0, C code single symbol 'q',
    // P code single symbol 0: 16 + 5+5 + 9+9 + 4+4 bits, then no bits for the items.
    // 0000000000000011 00000 00000 000000000 001110001 0000 0000 -> bytes below.
    std::string bits = "0000000000000011" "00000" "00000" "000000000" "001110001" "0000" "0000";
    while (bits.size() % 8) bits += '0';
    std::string body;
    for (size_t i = 0; i < bits.size(); i += 8) body.push_back(static_cast<char>(std::stoi(bits.substr(i, 8), nullptr, 2)));
    ASSERT_TRUE(decode(body, 3, back));
    EXPECT_EQ(back, "qqq");
}

TEST_F(Codec, MatchesAtTheFarthestDistanceAndLongestLength) {
    // 8192 bytes of noise, then the same 8192 again: every match reaches exactly 8192 back;
    // then a long run gives 256-byte matches (symbol 509).
    std::string data = testkit::makeNoiseData(8192, 4);
    data += data;
    data += std::string(5000, 'z');
    const Encoded e = encode(data);
    ASSERT_FALSE(e.unpackable);
    EXPECT_LT(e.body.size(), 8192u + 1200u);
    std::string back;
    ASSERT_TRUE(decode(e.body, data.size(), back));
    EXPECT_TRUE(back == data);
}

TEST_F(Codec, IncompleteCodeIsABadTable) {
    // Item count 1; T code: 2 lengths given (both 1 would be complete) - give lengths 1 and
    // 2 only: 2^15 + 2^14 < 2^16.
    std::string bits = "0000000000000001" "00010" "001" "010" "00";
    while (bits.size() % 8) bits += '0';
    bits += std::string(64, '0');
    std::string body;
    for (size_t i = 0; i < bits.size(); i += 8) body.push_back(static_cast<char>(std::stoi(bits.substr(i, 8), nullptr, 2)));
    std::string back;
    cLH5DECODER::Result r = cLH5DECODER::kOk;
    EXPECT_FALSE(decode(body, 10, back, &r));
    EXPECT_EQ(r, cLH5DECODER::kBadTable);
    ASSERT_FALSE(plat::recordedMessageBoxes().empty());
    EXPECT_EQ(plat::recordedMessageBoxes().back().caption, "Table Making Error!!");
    EXPECT_EQ(plat::recordedMessageBoxes().back().text, "Bad table");
}

TEST_F(Codec, DamagedStreamsNeverReadOrWriteOutsideTheirBuffers) {
    const std::string data = testkit::makeTextData(40000, 11);
    const Encoded e = encode(data);
    ASSERT_FALSE(e.unpackable);
    for (size_t at = 0; at < e.body.size(); at += 37) {
        std::string bad = e.body;
        bad[at] = static_cast<char>(bad[at] ^ 0x5A);
        std::string back;
        decode(bad, data.size(), back);  // any result, no fault (the CRC catches a wrong one)
    }
    std::string back;
    decode(e.body.substr(0, e.body.size() / 2), data.size(), back);  // truncated: zeros follow
}

TEST_F(Codec, PackAndUnpackBuffers) {
    for (const std::string& data : {std::string(), std::string("abc"), testkit::makeTextData(100000, 2),
                                    testkit::makeNoiseData(5000, 1)}) {
        size_t packedLength = 0;
        std::unique_ptr<uint8_t[]> packed(packBuffer(data.data(), data.size(), &packedLength));
        ASSERT_NE(packed, nullptr);
        ASSERT_GE(packedLength, kPackHeaderSize);
        const bool stored = packed[5] == '0';
        EXPECT_EQ(stored, packedLength == kPackHeaderSize + data.size());
        size_t unpackedLength = 0;
        std::unique_ptr<uint8_t[]> back(unpackBuffer(packed.get(), packedLength, &unpackedLength));
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(unpackedLength, data.size());
        EXPECT_EQ(std::memcmp(back.get(), data.data(), data.size()), 0);

        packed[1] = static_cast<uint8_t>(packed[1] + 1);  // header sum
        EXPECT_EQ(unpackBuffer(packed.get(), packedLength, &unpackedLength), nullptr);
    }
}

TEST_F(Codec, RecordHeaderValuesAndSum) {
    NuxRecordHeader h;
    h.size = 30;
    h.putHeaderValue(5, 4, 0x01020304);
    h.putHeaderValue(20, 2, 0xBEEF);
    EXPECT_EQ(h.getHeaderValue(5, 4), 0x01020304u);
    EXPECT_EQ(h.getHeaderValue(20, 2), 0xBEEFu);
    EXPECT_EQ(h.headerSum(), static_cast<uint8_t>(1 + 2 + 3 + 4 + 0xBE + 0xEF));
}

}  // namespace
