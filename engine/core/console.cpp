/*
 * Sends each printed line to one of three places: a terminal stream, the console's own window, or
 * the plain debug stream. Both Print forms format their text in PrintV and, like WriteLine, end in
 * Emit, which picks the place from m_bDebugOutput and m_pWindow. Open clears m_bDebugOutput and
 * sets either m_hOutput or m_pWindow, and Close drops both. m_iAttribute is the standing colour
 * that single lines override and then give back.
 */
#include "engine/core/console.h"

#include <cstring>
#include <vector>

#include "platform/system_info.h"

cCONSOLE s_console;

namespace {
// ANSI colour index of the console's blue, green, red bits.
int ansiIndex(int bits) { return ((bits & 4) ? 1 : 0) | ((bits & 2) ? 2 : 0) | ((bits & 1) ? 4 : 0); }
}  // namespace

void cCONSOLE::SetStreams(FILE* console, FILE* debugOutput) {
    m_pConsoleStream = console;
    m_pDebugStream = debugOutput;
}

int cCONSOLE::Open(const char* title, int removeCloseItem) {
    if (IsOpen()) return 0;
    // A stream given to SetStreams wins over the terminal, and a window is made only when there is
    // neither.
    if (m_pConsoleStream || plat::hasTerminal()) {
        m_hOutput = m_pConsoleStream ? m_pConsoleStream : stderr;
    } else {
        auto window = std::make_unique<cCONSOLEWINDOW>();
        if (!window->Open(title)) return 0;
        m_pWindow = std::move(window);
    }
    // Must come before SetTitle, which refuses to work while this flag is set.
    m_bDebugOutput = 0;
    if (removeCloseItem) RemoveCloseItem();
    if (title) SetTitle(title);
    return 1;
}

void cCONSOLE::Close() {
    // The stream is flushed but not closed: it is standard error or belongs to whoever called
    // SetStreams.
    if (m_hOutput) std::fflush(m_hOutput);
    m_hOutput = nullptr;
    m_pWindow.reset();
}

int cCONSOLE::SetTitle(const char* title) {
    if (m_bDebugOutput || !IsOpen() || !title) return 0;
    m_title.assign(title, strnlen(title, 255));
    if (m_pWindow) return m_pWindow->SetTitle(m_title.c_str()) ? 1 : 0;
    std::fprintf(m_hOutput, "\033]0;%s\007", m_title.c_str());
    return 1;
}

void cCONSOLE::RemoveCloseItem() {
    if (m_pWindow) m_pWindow->RemoveCloseItem();
}

void cCONSOLE::Show(int showCommand) {
    if (m_pWindow && m_pWindow->IsOpen()) plat::showWindow(m_pWindow->Window(), showCommand != 0);
}

void cCONSOLE::ApplyAttribute(int attribute) {
    if (!m_hOutput) return;
    const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x0F;
    // Attribute 0x1E has text 14 and background 1. Text bits 4 and 2 give ANSI index 3, bright, so
    // 93; background bit 1 gives index 4, so 44. The leading 0 clears whatever attributes were set
    // before.
    std::fprintf(m_hOutput, "\033[0;%d;%dm", (fg & 8 ? 90 : 30) + ansiIndex(fg), (bg & 8 ? 100 : 40) + ansiIndex(bg));
}

void cCONSOLE::SetColour(int attribute, int temporary) {
    // Attribute 0 would be black on black, so it stands for the default.
    if (attribute == 0) attribute = kConsoleDefaultAttribute;
    // A temporary colour leaves m_iAttribute alone, which is what lets RestoreColour bring the
    // standing colour back.
    if (!temporary) m_iAttribute = attribute;
    if (!m_bDebugOutput) ApplyAttribute(attribute);
}

void cCONSOLE::RestoreColour() {
    if (!m_bDebugOutput) ApplyAttribute(m_iAttribute);
}

// Writes one line and its line feed. A null text gives just the line feed, with no colour change.
void cCONSOLE::Emit(int attribute, const char* text) {
    if (Silent()) return;
    if (m_bDebugOutput) {
        FILE* out = m_pDebugStream ? m_pDebugStream : stderr;
        if (text) std::fputs(text, out);
        std::fputs("\n", out);
        return;
    }
    if (m_pWindow) {
        if (text) m_pWindow->Write(text, attribute ? attribute : kConsoleDefaultAttribute);
        m_pWindow->Write("\n", m_iAttribute);
        m_pWindow->Paint();
        return;
    }
    if (text) {
        SetColour(attribute, 1);
        std::fputs(text, m_hOutput);
        // The standing colour returns before the line feed, so a coloured background does not
        // spill into the next line when the terminal scrolls.
        RestoreColour();
    }
    std::fputc('\n', m_hOutput);
    std::fflush(m_hOutput);
}

void cCONSOLE::PrintV(int attribute, const char* format, va_list args) {
    if (Silent()) return;
    if (!format) {
        Emit(attribute, nullptr);
        return;
    }
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // real pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error gives a negative n; the buffer then holds only the terminator and an
    // empty line is printed.
    std::vector<char> text(static_cast<size_t>(n > 0 ? n : 0) + 1, 0);
    if (n > 0) std::vsnprintf(text.data(), text.size(), format, args);
    Emit(attribute, text.data());
}

void cCONSOLE::Print(int attribute, const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintV(attribute, format, args);
    va_end(args);
}

void cCONSOLE::Print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PrintV(m_iAttribute, format, args);
    va_end(args);
}

void cCONSOLE::WriteLine(const char* text) { Emit(m_iAttribute, text ? text : ""); }
void cCONSOLE::WriteLine(int attribute, const char* text) { Emit(attribute, text ? text : ""); }

void cCONSOLE::Clear() {
    if (!IsOpen() || m_bDebugOutput) return;
    if (m_pWindow) {
        m_pWindow->Clear(m_iAttribute);
        m_pWindow->Paint();
        return;
    }
    ApplyAttribute(m_iAttribute);
    std::fputs("\033[2J\033[H", m_hOutput);
    std::fflush(m_hOutput);
}

void traceDebug(const char* format, ...) {}

void resetConsole() {
    s_console.Close();
    s_console.SetStreams(nullptr, nullptr);
    s_console.m_iAttribute = kConsoleDefaultAttribute;
    s_console.m_bDebugOutput = 1;
}
