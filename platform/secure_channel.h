#pragma once
// The secure channel of the encrypted connection mode: an X25519 key exchange and
// ChaCha20-Poly1305 records. The four operations keep the names the agent calls them by.
//
// Each record starts with a 10-byte header: byte 0 the kind (0x16 handshake, 0x17
// data), byte 1 the version (1), bytes 2-5 the record's sequence number, bytes 6-9 the
// payload length (little-endian). A handshake payload is the sender's 32-byte public key;
// a data payload is the sealed frame followed by its 16-byte tag. Each direction has its
// own key and counts its records from 0; a record out of order or altered is refused.
//
// The exchange is anonymous: it keeps the traffic private and whole, but does not prove
// who the server is.
#include <cstddef>
#include <cstdint>

namespace plat {

struct SecureChannel;

constexpr size_t kSecureRecordHeader = 10;
constexpr size_t kSecureTagSize = 16;
constexpr size_t kSecureHandshakeSize = kSecureRecordHeader + 32;

// The server side answers the client's handshake; the client side starts it.
SecureChannel* createSecureChannel(bool serverSide);
void destroySecureChannel(SecureChannel* channel);
bool secureChannelReady(const SecureChannel* channel);

// The error of the calling thread's last operation; 0 when it succeeded.
int secureChannelError();
enum : int {
    kSecureOk = 0,
    kSecureNoSpace = 1,
    kSecureBadRecord = 2,
    kSecureNotReady = 3,
    kSecureRefused = 4,   // altered, replayed or out of order
    kSecureLibrary = 5,
};

// Writes this side's handshake record into out; its length, or 0 on error.
long gen_handshake(SecureChannel* channel, uint8_t* out, size_t capacity);
// Takes the peer's handshake record and derives the keys; 1, or 0 on error. This side's
// own handshake is made first when it was not yet.
int process_handshake(SecureChannel* channel, const uint8_t* in, size_t count);
// Seals one frame into one record; the record's length, or 0 on error. The last two
// arguments are the largest frame accepted and flags that must be 0 bits beyond it.
long encrypt_msg(SecureChannel* channel, uint8_t* out, const uint8_t* frame, size_t capacity, size_t frameLength,
                 uint32_t maxFrame);
// Opens one record into its frame at the start of out; the frame's length, or -1 when the
// record is malformed or refused.
long decrypt_msg(SecureChannel* channel, uint8_t* out, const uint8_t* record, size_t capacity, size_t recordLength,
                 uint32_t flags);

}  // namespace plat
