// The pane's store and the cleaning every chat text passes before it is shown or stored.
#include <cstring>

#include "client/data/text_table.h"
#include "client/hud/chat_pane.h"
#include "client/hud/forbidden_words.h"
#include "engine/core/byte_order.h"
#include "platform/text_encoding.h"

namespace {

constexpr int kTextPercentSign = 966;
constexpr char kKoreanWideSpace[] = "\xa1\xa1";  // 　 in code page 949
constexpr char kYenSign[] = "\x81\x8f";          // ￥
constexpr char kWidePercent[] = "\x81\x93";      // ％, when the message table has no sign

enum StoreExtra : int { kStoreTab = 0, kStoreType = 1, kStoreKind = 2 };

}  // namespace

int cleanChatText(const char* text, char* out) {
    out[0] = 0;
    if (!text || containsText(text, kKoreanWideSpace)) return 0;
    const char* percent = messageText(kTextPercentSign);
    if (!percent || !percent[0] || !percent[1]) percent = kWidePercent;
    // A replacement or a pair that would not fit with the terminator ends the copy, so the
    // text is cut on a character boundary and never past the buffer.
    constexpr int kLast = kChatCleanSize - 1;
    int n = 0;
    bool spaceBefore = true;  // leading spaces are dropped like a run
    for (const char* p = text; *p;) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const char* put = nullptr;
        int bytes = 1;
        if (plat::isLeadByte(c)) {
            if (!p[1]) break;  // a lead byte without its second byte is no character
            put = p;
            bytes = 2;
        } else if (c == ' ') {
            if (spaceBefore) {
                ++p;
                continue;
            }
            put = p;
        } else if (c == '%') {
            put = percent;
            bytes = 2;
        } else if (c == '\\') {
            put = kYenSign;
            bytes = 2;
        } else {
            put = p;
        }
        if (n + bytes > kLast) break;
        std::memcpy(out + n, put, static_cast<size_t>(bytes));
        n += bytes;
        spaceBefore = c == ' ';
        p += plat::isLeadByte(c) ? 2 : 1;
    }
    out[n] = 0;
    return s_chatText.FindBreak(out, n) < 0 ? 1 : 0;
}

void storeChatLine(const char* name, const char* text, int tab, int type, int recordKind, int colour) {
    if (!s_chatStore.m_pStorage) return;
    s_chatStore.AddLine(static_cast<uint32_t>(colour), text ? text : "", 0);
    s_chatStore.SetColumnText(1, name ? name : "", 0);
    uint8_t* record = s_chatStore.Record(s_chatStore.m_iLastWritten);
    // Records are packed (their text columns are not multiples of 4): words go byte by byte.
    writeI32LE(s_chatStore.GetExtra(record, kStoreTab), tab);
    writeI32LE(s_chatStore.GetExtra(record, kStoreType), type);
    writeI32LE(s_chatStore.GetExtra(record, kStoreKind), recordKind);
    s_chatStore.Commit();
}
