/*
 * Builds chat, party, friend, quest and title messages as frames, and reads a chat request back.
 * The builders make a frame of the final length and then write fields at fixed offsets; small
 * helpers cover the shapes that several messages share. Bytes that are not written stay as
 * makeFrame left them, and the terminators of variable-length texts depend on that. The samples at
 * the end call the builders with short, full and unterminated fields.
 */
#include "testkit/chat_message_writers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/byte_order.h"

namespace testkit {

namespace {

constexpr size_t kNameField = 18;
constexpr size_t kPartyNameField = 22;
constexpr size_t kWhisperTextField = 128;

// The bytes of text into the field, at most its size; the rest of the field stays 0.
void putBytes(Frame& f, size_t at, size_t field, const std::string& text) {
    std::memcpy(f.data() + at, text.data(), std::min(field, text.size()));
}

// The name takes 18 bytes from `at`, and a longer one is cut. The caller's length has to cover at
// + 18 and whatever it writes itself afterwards.
Frame withName(uint16_t opcode, uint16_t length, size_t at, const std::string& name) {
    Frame f = makeFrame(opcode, length);
    putBytes(f, at, kNameField, name);
    return f;
}

Frame word(uint16_t opcode, uint16_t value) {
    Frame f = makeFrame(opcode, 8);
    writeU16LE(f.data() + 6, value);
    return f;
}

Frame title(uint16_t opcode, uint16_t slot, uint8_t titleId, uint8_t level) {
    Frame f = makeFrame(opcode, 10);
    writeU16LE(f.data() + 6, slot);
    f[8] = titleId;
    f[9] = level;
    return f;
}

}  // namespace

// Values too large for their bits are cut rather than spilling into the neighbour. Speaker 41 with
// kind 0x23 gives 0x08C00029.
uint32_t chatLineWord(uint16_t speaker, uint8_t kind) {
    return (uint32_t{speaker} & 0x7ffu) | ((uint32_t{kind} & 0x3fu) << 22);
}

// The text has no fixed offset, as it starts right after the name's terminator. "Tessel" with a
// 20-byte text makes 6 + 1 + 20 + 1 = 28 bytes, a frame of 40.
Frame makeChatLine(uint32_t word, const std::string& name, const std::string& text) {
    std::string bytes = name;
    bytes.push_back('\0');
    bytes += text;
    bytes.push_back('\0');
    return makeChatLineBytes(word, bytes);
}

Frame makeChatLineBytes(uint32_t word, const std::string& bytesFrom12) {
    Frame f = makeFrame(0x1158, static_cast<uint16_t>(12 + bytesFrom12.size()));
    writeU32LE(f.data() + 8, word);
    std::memcpy(f.data() + 12, bytesFrom12.data(), bytesFrom12.size());
    return f;
}

// The frame is 154 bytes long whatever the text. A text of 128 bytes or more fills the field and
// leaves no terminator.
Frame makeWhisperResult(uint16_t result, const std::string& name, const std::string& text) {
    Frame f = makeFrame(0x1176, static_cast<uint16_t>(26 + kWhisperTextField));
    writeU16LE(f.data() + 6, result);
    putBytes(f, 8, kNameField, name);
    putBytes(f, 26, kWhisperTextField, text);
    return f;
}

Frame makeBannerLine(const std::string& text) {
    Frame f = makeFrame(0x123b, static_cast<uint16_t>(6 + text.size() + 1));
    // The frame is one byte longer than the text copied, and that last byte is the terminator.
    putBytes(f, 6, text.size(), text);
    return f;
}

Frame makeChatItem(const std::string& name, const ItemInstance& item) {
    Frame f = withName(0x123f, 26 + kItemInstanceSize, 6, name);
    std::memcpy(f.data() + 26, item.b, kItemInstanceSize);
    return f;
}

Frame makeChatItemText(const std::string& name, const std::string& text) {
    // Text "hi" needs 26 + 2 + 1 = 29 bytes and is padded to 32; from 5 bytes of text on, the
    // frame grows with it.
    const size_t length = std::max<size_t>(32, 26 + text.size() + 1);
    Frame f = withName(0x123f, static_cast<uint16_t>(length), 6, name);
    putBytes(f, 26, text.size(), text);
    return f;
}

Frame makePartyResult(uint16_t code) { return word(0x1182, code); }

Frame makePartyName(const std::string& name) {
    Frame f = makeFrame(0x1183, 6 + kPartyNameField);
    putBytes(f, 6, kPartyNameField, name);
    return f;
}

Frame makePartyNotice(uint16_t code) { return word(0x118d, code); }
Frame makeFriendRemoved(const std::string& name) { return withName(0x1244, 24, 6, name); }

Frame makeFriendLine(const std::string& name, uint16_t kind) {
    Frame f = withName(0x1245, 26, 6, name);
    writeU16LE(f.data() + 24, kind);
    return f;
}

Frame makeFriendInvitation(const std::string& name) { return withName(0x11c8, 24, 6, name); }

Frame makeFriendAdd(uint16_t code, uint16_t groupBits, const std::string& name) {
    // Here the name sits at 10 instead of 6, because the code and the group bits come before it.
    Frame f = withName(0x11c9, 28, 10, name);
    writeU16LE(f.data() + 6, code);
    writeU16LE(f.data() + 8, groupBits);
    return f;
}

Frame makeQuestEnd(uint16_t slot, uint16_t code) {
    Frame f = makeFrame(0x11cc, 10);
    writeU16LE(f.data() + 6, slot);
    writeU16LE(f.data() + 8, code);
    return f;
}

Frame makeTitleGained(uint16_t slot, uint8_t titleId, uint8_t level) { return title(0x11c6, slot, titleId, level); }
Frame makeTitleLost(uint16_t slot, uint8_t titleId, uint8_t level) { return title(0x11c7, slot, titleId, level); }

Frame makeChatRequest(uint16_t kind, const std::string& name, const std::string& text) {
    // The 27 is the 26 bytes before the text plus its terminator, the same sum that
    // readChatRequest checks.
    Frame f = makeFrame(0x1029, static_cast<uint16_t>(27 + text.size()));
    writeU16LE(f.data() + 6, kind);
    putBytes(f, 8, kNameField, name);
    putBytes(f, 26, text.size(), text);
    return f;
}

// A frame under 27 bytes gives empty fields. Any other has its fields filled in even when it is
// malformed, so callers must look at wellFormed before relying on them.
ChatRequestFields readChatRequest(const Frame& plain) {
    ChatRequestFields r;
    if (plain.size() < 27) return r;
    r.kind = readU16LE(plain.data() + 6);
    const char* name = reinterpret_cast<const char*>(plain.data() + 8);
    r.name.assign(name, strnlen(name, kNameField));
    const char* text = reinterpret_cast<const char*>(plain.data() + 26);
    const size_t room = plain.size() - 26;
    r.text.assign(text, strnlen(text, room));
    // The frame must hold its own size in its first word, the text's first zero must be the
    // frame's last byte, and the name must end inside its field. Text "hi" fits 29 bytes; a zero
    // in the middle of the text shortens what is read and fails the second test.
    r.wellFormed = readU16LE(plain.data()) == plain.size() && r.text.size() + 27 == plain.size() &&
                   r.name.size() < kNameField;
    return r;
}

std::vector<Frame> sampleChatMessages() {
    ItemInstance sword;
    sword.clear();
    sword.setTemplateIndex(100);
    sword.b[6] = 1;
    // 17 bytes is the longest name that still leaves room for a terminator in an 18-byte field;
    // the samples also use 18-byte names, which leave none.
    const std::string longest(17, 'N');
    // The string with "Quill" passes its length of 13, since otherwise it would stop at the inner
    // zero and lose the unterminated text after it.
    return {
        makeChatLine(chatLineWord(40, 0), "Tessel", "Well met, traveller."),
        makeChatLine(chatLineWord(0x7ff, 0x3f), longest, std::string(127, 't')),
        makeChatLine(chatLineWord(41, 0x20 | 3), "Corvin", "\x82\xa0\x82\xa2" /* あい */),
        makeChatLineBytes(chatLineWord(1, 2), std::string("Quill\0unended", 13)),
        makeWhisperResult(0, "Tessel", "see you at the quay"),
        makeWhisperResult(2, std::string(18, 'W'), std::string(128, 'x')),
        makeBannerLine("The gates close at dusk."),
        makeChatItem("Bramble", sword),
        makeChatItemText("Bramble", "hi"),
        makePartyResult(7),
        makePartyResult(19),
        makePartyName(std::string(22, 'P')),
        makePartyNotice(0),
        makeFriendRemoved("Lantern"),
        makeFriendLine("Lantern", 1),
        makeFriendInvitation(std::string(18, 'F')),
        makeFriendAdd(4, 0x0123, "Quill"),
        makeQuestEnd(2, 0),
        makeTitleGained(49, 3, 2),
        makeTitleLost(50, 3, 2),
    };
}

}  // namespace testkit
