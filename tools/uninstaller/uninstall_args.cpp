/*
 * Turns the uninstaller's arguments into an options record and pulls the product key out of an
 * "uninstall.dat" image. The parser walks the arguments once, writing into the caller's record as
 * it goes, so a refusal leaves the options read before it set. The key reader is independent of
 * that record and checks each offset and length against the file's size before it reads.
 */
#include "tools/uninstaller/uninstall_args.h"

#include <cstring>

#include "engine/core/byte_order.h"

UninstallOptions s_uninstallOptions;

void resetUninstallOptions() { s_uninstallOptions = UninstallOptions(); }

namespace {

// Decimal digits only, so signs and blanks are refused. The ten-digit limit keeps v far below what
// 64 bits hold, which lets the range test wait until after the loop: "4294967296" passes the
// length test and is refused there. out is written only on success.
bool parseProcessId(const std::string& text, uint32_t& out) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFu) return false;
    out = static_cast<uint32_t>(v);
    return true;
}

}  // namespace

bool parseUninstallerCommandLine(const std::vector<std::string>& args, UninstallOptions& out) {
    struct ValueOption {
        const char* name;
        std::string UninstallOptions::*field;
    };
    static const ValueOption kValues[] = {
        {"--target", &UninstallOptions::target},         {"--regkey", &UninstallOptions::regKey},
        {"--uninstallkey", &UninstallOptions::uninstallKey}, {"--orig-dir", &UninstallOptions::origDir},
        {"--status", &UninstallOptions::statusFile},
    };
    bool positionalSeen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--silent") {
            out.silent = true;
        } else if (a == "--selfcopy") {
            out.selfCopy = true;
        } else if (a == "--no-selfcopy") {
            out.noSelfCopy = true;
        } else if (a == "--parent-pid") {
            // An option that needs a value but stands last is ignored, not refused.
            if (!hasValue) continue;
            uint32_t pid = 0;
            if (!parseProcessId(args[++i], pid)) {
                out.error = "--parent-pid needs a process number";
                return false;
            }
            out.hasParentPid = true;
            out.parentPid = pid;
        } else if (!a.empty() && a[0] == '-') {
            for (const ValueOption& v : kValues) {
                if (a != v.name) continue;
                if (!hasValue) break;
                const std::string& value = args[++i];
                // A zero byte inside the value is refused with the same text as an overlong one.
                if (value.size() > kUninstallValueMax || std::memchr(value.data(), 0, value.size())) {
                    out.error = std::string(v.name) + " value is too long";
                    return false;
                }
                out.*v.field = value;
                break;
            }
        } else if (!positionalSeen) {
            if (a.size() > kUninstallValueMax) {
                out.error = "uninstall.dat path is too long";
                return false;
            }
            positionalSeen = true;
            out.uninstallDat = a;
        }
    }
    return true;
}

bool readUninstallDatKey(const std::vector<uint8_t>& file, std::string& key) {
    constexpr uint32_t kKeyMax = 1024;
    if (file.size() < 4) return false;
    // In a 20-byte file the trailer is bytes 16..19. If it says 8, the length is read from bytes
    // 8..11 and the key text starts at byte 12.
    const uint64_t offset = readU32LE(file.data() + file.size() - 4);
    // The offset is signed in the file: a value above 0x7FFFFFFF is negative.
    if (offset > 0x7FFFFFFF || offset >= file.size() || file.size() - offset < 4) return false;
    const uint32_t length = readU32LE(file.data() + offset);
    if (length < 1 || length > kKeyMax || file.size() - offset - 4 < length) return false;
    const char* text = reinterpret_cast<const char*>(file.data() + offset + 4);
    // The key ends at the first zero byte or at length, whichever comes first, so a block that
    // starts with a zero byte gives no key.
    key.assign(text, strnlen(text, length));
    return !key.empty();
}
