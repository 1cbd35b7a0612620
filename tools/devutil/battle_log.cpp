/*
 * Turns attack and experience events into lines of text, to a log file and to the screen. The two
 * outputs are independent: the file lines need m_fileLogging and a successful open, while the
 * screen lines need m_screenLogging and a sink, and work with no file open. Both attack lines take
 * the name of the hit kind from the same table, so file and screen agree on it.
 */
#include <cstdio>

#include "platform/clock.h"
#include "platform/fs.h"
#include "tools/devutil/devutil.h"

namespace {

// Shared by all BattleLog objects, unlike the file handle and the switches, which each object has
// for itself. While it is null, showAttack does nothing.
BattleLog::ScreenSink s_screenSink = nullptr;

// Hit kinds of the attack-state word.
const char* const kHitKinds[] = {
    "\xc0\xcf\xb9\xdd",                                  // 일반
    "\xba\xf8\xb3\xaa\xb0\xa8",                          // 빗나감
    "\xc7\xc7\xc7\xd4",                                  // 피함
    "\xb8\xb7\xc0\xbd",                                  // 막음
    "\xb0\xe1\xc1\xa4\xc5\xb8",                          // 결정타
    "\xc4\xa1\xb8\xed\xc5\xb8",                          // 치명타
    "(\xbf\xee)\xc4\xa1\xb8\xed\xc5\xb8",                // (운)치명타
    "(\xbf\xee)\xc0\xcf\xb9\xdd",                        // (운)일반
    "(\xbf\xee)\xc7\xc7\xc7\xd4",                        // (운)피함
    "(\xbf\xee)\xc4\xa1\xb8\xed\xc5\xb8\xc7\xc7\xc7\xd4",  // (운)치명타피함
    "\xb0\xad\xc5\xb8",                                  // 강타
};

// "경험치 획득:%d\t시간:%d-%d-%d\t%d:%d:%d"
const char kExperienceLine[] = "\xb0\xe6\xc7\xe8\xc4\xa1 \xc8\xb9\xb5\xe6:%d\t\xbd\xc3\xb0\xa3:%d-%d-%d\t%d:%d:%d\r\n";
// "공격 : %s\t 수비 : %s\t 스킬 : %s\t 공격상태 : %s\t 물리대미지 : %d\t 마법대미지 : %d\t 시간 : %d-%d-%d %d:%d:%d"
const char kAttackLine[] =
    "\xb0\xf8\xb0\xdd : %s\t \xbc\xf6\xba\xf1 : %s\t \xbd\xba\xc5\xb3 : %s\t \xb0\xf8\xb0\xdd\xbb\xf3\xc5\xc2 : %s\t "
    "\xb9\xb0\xb8\xae\xb4\xeb\xb9\xcc\xc1\xf6 : %d\t \xb8\xb6\xb9\xfd\xb4\xeb\xb9\xcc\xc1\xf6 : %d\t "
    "\xbd\xc3\xb0\xa3 : %d-%d-%d %d:%d:%d\r\n";
// "[%-10s -> %-10s] [스킬 : %-12s][%s] [피해 : %d / %d] "
const char kScreenLine[] = "[%-10s -> %-10s] [\xbd\xba\xc5\xb3 : %-12s][%s] [\xc7\xc7\xc7\xd8 : %d / %d] ";

// Passing a null pointer to %s is undefined, so a missing name becomes an empty column.
const char* orEmpty(const char* s) { return s != nullptr ? s : ""; }

}  // namespace

void BattleLog::setScreenSink(ScreenSink sink) { s_screenSink = sink; }

const char* BattleLog::hitKindText(int hitKind) {
    return hitKind >= 0 && hitKind <= 10 ? kHitKinds[hitKind] : "???";
}

int BattleLog::open(const char* path) {
    // Closing first lets one object be opened again without leaking the earlier handle, even when
    // the new open fails.
    close();
    m_file = plat::openFile(path, "wb");
    return m_file != nullptr ? 1 : 0;
}

void BattleLog::close() {
    if (m_file != nullptr) std::fclose(static_cast<FILE*>(m_file));
    // The null marks the log as closed, so a second close or the destructor does not close the
    // handle twice, and later file writes return early.
    m_file = nullptr;
}

void BattleLog::writeExperience(int amount) {
    if (!m_fileLogging || m_file == nullptr) return;
    const plat::LocalTime t = plat::localTime();
    std::fprintf(static_cast<FILE*>(m_file), kExperienceLine, amount, t.year, t.month, t.day, t.hour, t.minute,
                 t.second);
    // Flushed after each line, so the lines written so far do not wait in the stdio buffer if the
    // program ends abruptly.
    std::fflush(static_cast<FILE*>(m_file));
}

void BattleLog::writeAttack(const char* attacker, const char* defender, const char* skillName, int physical,
                            int magic, int hitKind) {
    if (!m_fileLogging || m_file == nullptr) return;
    const plat::LocalTime t = plat::localTime();
    std::fprintf(static_cast<FILE*>(m_file), kAttackLine, orEmpty(attacker), orEmpty(defender), orEmpty(skillName),
                 hitKindText(hitKind), physical, magic, t.year, t.month, t.day, t.hour, t.minute, t.second);
    std::fflush(static_cast<FILE*>(m_file));
}

void BattleLog::showAttack(const char* attacker, const char* defender, const char* skillName, int physical, int magic,
                           int hitKind, int flagged) {
    // An attack with flagged set needs m_screenFlagged as well as m_screenLogging. With the
    // default switches (1 and 0), flagged 0 is shown and flagged 1 is dropped.
    if (!m_screenLogging || (flagged && !m_screenFlagged) || s_screenSink == nullptr) return;
    char text[512];
    // Long names cannot overrun the buffer: snprintf cuts the line at 511 bytes and a terminator.
    std::snprintf(text, sizeof text, kScreenLine, orEmpty(attacker), orEmpty(defender), orEmpty(skillName),
                  hitKindText(hitKind), physical, magic);
    // The text lives on this stack frame, so a sink that keeps the line must copy it before it
    // returns.
    s_screenSink(text, 0xFF00);
}
