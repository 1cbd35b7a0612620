/*
 * Computes SHA-256 through OpenSSL's EVP interface, feeding a file block by block and memory in
 * one call, and returns the digest as hex text.
 */
#include <openssl/evp.h>

#include <cstdio>
#include <memory>

#include "platform/fs.h"
#include "platform/sha256.h"

namespace plat {
namespace {

struct DigestDeleter {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

std::string toHex(const unsigned char* digest, unsigned size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned i = 0; i < size; ++i) {
        // High half first: the byte 0xA7 gives "a7".
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 15]);
    }
    return hex;
}

}  // namespace

bool sha256File(const std::string& path, std::string& hex) {
    // Cleared at once, so a failure leaves an empty string, not an older digest.
    hex.clear();
    FILE* f = openFile(path.c_str(), "rb");
    if (!f) return false;
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> ctx(EVP_MD_CTX_new());
    bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) == 1;
    // Keeps 64 KB off the stack, with one block per thread so that parallel calls do not mix their
    // data.
    static thread_local unsigned char block[65536];
    size_t n;
    while (ok && (n = std::fread(block, 1, sizeof block, f)) > 0) ok = EVP_DigestUpdate(ctx.get(), block, n) == 1;
    // fread gives 0 at the end and on an error alike; without this check a broken read would yield
    // the digest of a partial file.
    ok = ok && !std::ferror(f);
    std::fclose(f);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    if (!ok || EVP_DigestFinal_ex(ctx.get(), digest, &size) != 1) return false;
    hex = toHex(digest, size);
    return true;
}

std::string sha256Hex(const void* data, size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    // An empty result means failure; zero bytes of input still have a 64-character digest.
    if (EVP_Digest(data, size, digest, &length, EVP_sha256(), nullptr) != 1) return {};
    return toHex(digest, length);
}

}  // namespace plat
