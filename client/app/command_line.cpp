#include "client/app/command_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/byte_scramble.h"
#include "engine/core/folders.h"
#include "engine/core/key_material.h"
#include "engine/core/strings.h"

char s_accountName[kAccountNameSize];
char s_portalSecret[kPortalSecretSize];
int s_portalLogin;

namespace {

// A field of the line: three digits give its length, the text follows. The line may end
// before either does.
struct Field {
    int length = 0;          // the stated length, 0 when the digits are missing
    const char* text = "";
    size_t available = 0;    // characters of the text present in the line
};

Field readField(const char* at) {
    Field f;
    for (int i = 0; i < 3; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(at[i]))) return f;
    }
    f.length = (at[0] - '0') * 100 + (at[1] - '0') * 10 + (at[2] - '0');
    f.text = at + 3;
    f.available = strnlen(f.text, static_cast<size_t>(f.length));
    return f;
}

// Where the next field begins: 3 + n characters on, never past the end of the line.
const char* after(const char* at, const Field& f) {
    size_t step = strnlen(at, 3);
    if (step == 3) step += f.available;
    return at + step;
}

// Copies a field that fits the destination; a field below 4 characters, or one too long
// for it, leaves it empty.
void takeField(const Field& f, char* out, size_t size) {
    std::memset(out, 0, size);
    if (f.length < 4 || f.available >= size) return;
    std::memcpy(out, f.text, f.available);
}

}  // namespace

int parseLaunchCommandLine(const char* line, const char* upperTail) {
    if (!line) return 1;
    // The launcher's tick follows "QUILLOCK"; nothing uses it.
    (void)(upperTail && std::strstr(upperTail, "QUILLOCK"));
    const char* portal = std::strstr(line, "portal_duskvaleID");
    const char* direct = std::strstr(line, "duskvaleID");
    const char* japan = std::strstr(line, "tesserajapan");
    if (portal || japan) {
        s_portalLogin = 1;
        const char* at = japan ? japan + 12 : portal + 17;
        const Field account = readField(at);
        takeField(account, s_accountName, sizeof s_accountName);
        const Field secret = readField(after(at, account));
        char plain[kPortalSecretSize];
        takeField(secret, plain, sizeof plain);
        std::memcpy(s_portalSecret, plain, sizeof s_portalSecret);
        std::memset(plain, 0, sizeof plain);
        scrambleBytes(kPortalSecretSeed, reinterpret_cast<uint8_t*>(s_portalSecret), sizeof s_portalSecret);
    } else if (direct) {
        takeField(readField(direct + 10), s_accountName, sizeof s_accountName);
    }
    return 1;
}

void joinCommandLine(int argc, char** argv, char line[kCommandLineSize], char upperTail[kCommandLineSize]) {
    size_t used = 0;
    line[0] = 0;
    for (int i = 0; i < argc && argv && argv[i]; ++i) {
        const size_t n = std::strlen(argv[i]);
        if (used + (i ? 1 : 0) + n >= kCommandLineSize) break;
        if (i) line[used++] = ' ';
        std::memcpy(line + used, argv[i], n);
        used += n;
        line[used] = 0;
    }
    std::snprintf(upperTail, kCommandLineSize, "%s", toUpperAscii(getFileName(line)));
}

void revealPortalSecret(char out[kPortalSecretSize]) {
    std::memcpy(out, s_portalSecret, kPortalSecretSize);
    descrambleBytes(kPortalSecretSeed, reinterpret_cast<uint8_t*>(out), kPortalSecretSize);
}

void resetCommandLine() {
    std::memset(s_accountName, 0, sizeof s_accountName);
    std::memset(s_portalSecret, 0, sizeof s_portalSecret);
    s_portalLogin = 0;
}
