/*
 * Builds a two-way encrypted channel from OpenSSL's X25519, HKDF and ChaCha20-Poly1305. Both
 * handshake functions make this side's key pair if there is none; process_handshake then derives
 * one key per direction and marks the channel ready, which encrypt_msg and decrypt_msg require.
 * Each direction has a counter that goes into the record header and the nonce, so both sides must
 * handle records in the same order. These four operations leave their outcome in a thread-local
 * code that secureChannelError returns.
 */
#include "platform/secure_channel.h"

#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <cstring>

namespace plat {

struct SecureChannel {
    bool server = false;
    EVP_PKEY* own = nullptr;
    uint8_t ownPublic[32] = {};
    uint8_t peerPublic[32] = {};
    uint8_t sendKey[32] = {};
    uint8_t receiveKey[32] = {};
    uint32_t sendSequence = 0;
    uint32_t receiveSequence = 0;
    bool ready = false;
};

namespace {

// One per thread, so work on another thread cannot overwrite the code before the caller reads it.
thread_local int t_error = 0;

constexpr uint8_t kKindHandshake = 0x16;
constexpr uint8_t kKindData = 0x17;
constexpr uint8_t kVersion = 1;

// Sets the code and returns in one statement. T is taken from the value, hence 0L or -1L in
// functions that return long.
template <typename T>
T failWith(int code, T value) {
    t_error = code;
    return value;
}

// Written byte by byte, so the order does not depend on the host: 0x01020304 is stored as 04 03 02
// 01.
void putU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t getU32(const uint8_t* p) {
    return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

void writeHeader(uint8_t* out, uint8_t kind, uint32_t sequence, uint32_t payload) {
    out[0] = kind;
    out[1] = kVersion;
    putU32(out + 2, sequence);
    putU32(out + 6, payload);
}

bool makeOwnKey(SecureChannel* c) {
    // An existing pair is kept: its public half may already have gone to the peer, and a new one
    // would make the two sides derive different keys.
    if (c->own) return true;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr);
    bool ok = ctx && EVP_PKEY_keygen_init(ctx) > 0 && EVP_PKEY_keygen(ctx, &c->own) > 0;
    EVP_PKEY_CTX_free(ctx);
    size_t len = sizeof(c->ownPublic);
    ok = ok && EVP_PKEY_get_raw_public_key(c->own, c->ownPublic, &len) > 0 && len == 32;
    return ok;
}

// Derives 32 bytes with HKDF-SHA-256. The info text separates the uses: the same secret and salt
// give unrelated keys for the two directions.
bool hkdf(const uint8_t* secret, size_t secretLen, const uint8_t* salt, size_t saltLen, const char* info,
          uint8_t* out) {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
    size_t len = 32;
    const bool ok = ctx && EVP_PKEY_derive_init(ctx) > 0 && EVP_PKEY_CTX_set_hkdf_md(ctx, EVP_sha256()) > 0 &&
                    EVP_PKEY_CTX_set1_hkdf_salt(ctx, salt, static_cast<int>(saltLen)) > 0 &&
                    EVP_PKEY_CTX_set1_hkdf_key(ctx, secret, static_cast<int>(secretLen)) > 0 &&
                    EVP_PKEY_CTX_add1_hkdf_info(ctx, reinterpret_cast<const unsigned char*>(info),
                                                static_cast<int>(std::strlen(info))) > 0 &&
                    EVP_PKEY_derive(ctx, out, &len) > 0 && len == 32;
    EVP_PKEY_CTX_free(ctx);
    return ok;
}

// Byte 0 names the sending side, bytes 1 to 7 are zero and bytes 8 to 11 hold the sequence number.
// The server's record 5 gets 's', seven zeros, then 05 00 00 00. The receiver must build the same
// bytes or the tag will not match.
void makeNonce(uint8_t nonce[12], bool fromServer, uint32_t sequence) {
    std::memset(nonce, 0, 12);
    nonce[0] = fromServer ? 's' : 'c';
    putU32(nonce + 8, sequence);
}

// Seals or opens `length` bytes with the 10-byte header as associated data. Opening
// checks the tag that follows the sealed bytes.
bool aead(bool seal, const uint8_t* key, const uint8_t nonce[12], const uint8_t* header, const uint8_t* in,
          size_t length, uint8_t* out, uint8_t* tag) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return false;
    int n = 0;
    // The cipher is set first so that the nonce length can be fixed before the key and nonce are
    // given; the -1 keeps the direction chosen in the first call. The update without an output
    // buffer feeds the header as associated data.
    bool ok = EVP_CipherInit_ex(ctx, EVP_chacha20_poly1305(), nullptr, nullptr, nullptr, seal ? 1 : 0) > 0 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_IVLEN, 12, nullptr) > 0 &&
              EVP_CipherInit_ex(ctx, nullptr, nullptr, key, nonce, -1) > 0 &&
              EVP_CipherUpdate(ctx, nullptr, &n, header, static_cast<int>(kSecureRecordHeader)) > 0;
    // An empty frame skips this step, and its tag then covers the header alone.
    if (ok && length) ok = EVP_CipherUpdate(ctx, out, &n, in, static_cast<int>(length)) > 0;
    // When opening, the expected tag must be in place before the final call, which does the
    // comparison. When sealing, the tag can be fetched only after that call.
    if (ok && !seal) ok = EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_SET_TAG, kSecureTagSize, tag) > 0;
    if (ok) ok = EVP_CipherFinal_ex(ctx, out + length, &n) > 0;
    if (ok && seal) ok = EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_AEAD_GET_TAG, kSecureTagSize, tag) > 0;
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

}  // namespace

SecureChannel* createSecureChannel(bool serverSide) {
    auto* c = new SecureChannel;
    c->server = serverSide;
    return c;
}

void destroySecureChannel(SecureChannel* channel) {
    if (!channel) return;
    // The key is released before the wipe, which clears the pointer to it. OPENSSL_cleanse is used
    // because a plain memset just before delete could be optimised away.
    EVP_PKEY_free(channel->own);
    OPENSSL_cleanse(channel, sizeof(*channel));
    delete channel;
}

bool secureChannelReady(const SecureChannel* channel) { return channel && channel->ready; }

int secureChannelError() { return t_error; }

// Calling this again repeats the same public key and leaves the traffic keys and counters alone.
long gen_handshake(SecureChannel* c, uint8_t* out, size_t capacity) {
    if (!c || !out) return failWith(kSecureNotReady, 0L);
    if (capacity < kSecureHandshakeSize) return failWith(kSecureNoSpace, 0L);
    if (!makeOwnKey(c)) return failWith(kSecureLibrary, 0L);
    writeHeader(out, kKindHandshake, 0, 32);
    std::memcpy(out + kSecureRecordHeader, c->ownPublic, 32);
    t_error = 0;
    return static_cast<long>(kSecureHandshakeSize);
}

int process_handshake(SecureChannel* c, const uint8_t* in, size_t count) {
    if (!c || !in) return failWith(kSecureNotReady, 0);
    if (count != kSecureHandshakeSize || in[0] != kKindHandshake || in[1] != kVersion || getU32(in + 6) != 32)
        return failWith(kSecureBadRecord, 0);
    if (!makeOwnKey(c)) return failWith(kSecureLibrary, 0);
    std::memcpy(c->peerPublic, in + kSecureRecordHeader, 32);
    EVP_PKEY* peer = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, c->peerPublic, 32);
    EVP_PKEY_CTX* ctx = peer ? EVP_PKEY_CTX_new(c->own, nullptr) : nullptr;
    uint8_t secret[32];
    size_t secretLen = sizeof(secret);
    bool ok = ctx && EVP_PKEY_derive_init(ctx) > 0 && EVP_PKEY_derive_set_peer(ctx, peer) > 0 &&
              EVP_PKEY_derive(ctx, secret, &secretLen) > 0 && secretLen == 32;
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(peer);
    if (ok) {
        // Salt: the server's key, then the client's, so both sides agree.
        uint8_t salt[64];
        std::memcpy(salt, c->server ? c->ownPublic : c->peerPublic, 32);
        std::memcpy(salt + 32, c->server ? c->peerPublic : c->ownPublic, 32);
        uint8_t toServer[32], toClient[32];
        ok = hkdf(secret, 32, salt, 64, "duskvale client to server", toServer) &&
             hkdf(secret, 32, salt, 64, "duskvale server to client", toClient);
        // The keys are crossed: the server sends with toClient and the client receives with it,
        // and the other way round for toServer.
        std::memcpy(c->sendKey, c->server ? toClient : toServer, 32);
        std::memcpy(c->receiveKey, c->server ? toServer : toClient, 32);
        OPENSSL_cleanse(toServer, 32);
        OPENSSL_cleanse(toClient, 32);
    }
    OPENSSL_cleanse(secret, sizeof(secret));
    if (!ok) return failWith(kSecureLibrary, 0);
    c->sendSequence = 0;
    c->receiveSequence = 0;
    c->ready = true;
    t_error = 0;
    return 1;
}

long encrypt_msg(SecureChannel* c, uint8_t* out, const uint8_t* frame, size_t capacity, size_t frameLength,
                 uint32_t maxFrame) {
    if (!c || !c->ready) return failWith(kSecureNotReady, 0L);
    if (!out || !frame || frameLength > maxFrame) return failWith(kSecureBadRecord, 0L);
    // A 100-byte frame needs 10 + 100 + 16 = 126 bytes, and the header's payload length is then
    // 116.
    const size_t total = kSecureRecordHeader + frameLength + kSecureTagSize;
    if (total > capacity) return failWith(kSecureNoSpace, 0L);
    // The header must be complete before aead runs, since its bytes are authenticated with the
    // frame; a later change would make the peer refuse the record.
    writeHeader(out, kKindData, c->sendSequence, static_cast<uint32_t>(frameLength + kSecureTagSize));
    uint8_t nonce[12];
    makeNonce(nonce, c->server, c->sendSequence);
    uint8_t* body = out + kSecureRecordHeader;
    if (!aead(true, c->sendKey, nonce, out, frame, frameLength, body, body + frameLength))
        return failWith(kSecureLibrary, 0L);
    // Advanced only after success, so a failed call leaves no gap in the numbers the peer expects.
    ++c->sendSequence;
    t_error = 0;
    return static_cast<long>(total);
}

long decrypt_msg(SecureChannel* c, uint8_t* out, const uint8_t* record, size_t capacity, size_t recordLength,
                 uint32_t) {
    if (!c || !c->ready) return failWith(kSecureNotReady, -1L);
    if (!out || !record || recordLength < kSecureRecordHeader + kSecureTagSize) return failWith(kSecureBadRecord, -1L);
    const uint32_t payload = getU32(record + 6);
    if (record[0] != kKindData || record[1] != kVersion || payload + kSecureRecordHeader != recordLength)
        return failWith(kSecureBadRecord, -1L);
    // A 126-byte record has a payload of 116 and so a frame of 100. The result cannot drop below
    // zero, because records shorter than 26 bytes were turned away above.
    const size_t frameLength = payload - kSecureTagSize;
    if (frameLength > capacity) return failWith(kSecureNoSpace, -1L);
    // Only the next expected number passes, so a repeated or skipped record is refused before any
    // deciphering.
    if (getU32(record + 2) != c->receiveSequence) return failWith(kSecureRefused, -1L);
    uint8_t nonce[12];
    // The role is negated because the nonce names the sender, which is the other side here.
    makeNonce(nonce, !c->server, c->receiveSequence);
    uint8_t tag[kSecureTagSize];
    // Copied because aead takes a writable tag pointer while the record is const.
    std::memcpy(tag, record + kSecureRecordHeader + frameLength, kSecureTagSize);
    // The output gets one spare byte for the cipher's final call; it writes nothing there.
    if (!aead(false, c->receiveKey, nonce, record, record + kSecureRecordHeader, frameLength, out, tag)) {
        // Deciphered bytes reach out before the tag is checked, so they are wiped when it does not
        // match.
        std::memset(out, 0, frameLength);
        return failWith(kSecureRefused, -1L);
    }
    // A refused record does not advance the count, so the right one can still be opened
    // afterwards.
    ++c->receiveSequence;
    t_error = 0;
    return static_cast<long>(frameLength);
}

}  // namespace plat
