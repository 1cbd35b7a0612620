#pragma once
// A developer's text console: coloured, formatted lines on the terminal (standard error,
// ANSI colours for the attributes), in a window of its own when the process has no
// terminal, or the same lines as plain text to the debug output while no console is open.
// The client keeps one instance and never opens it.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/console_window.h"

// Attributes as the console numbers them: bits 0-2 blue, green, red of the text, bit 3
// bright; bits 4-7 the same for the background. 7 is light grey on black.
constexpr int kConsoleDefaultAttribute = 7;

class cCONSOLE {
public:
    cCONSOLE() = default;
    cCONSOLE(const cCONSOLE&) = delete;
    cCONSOLE& operator=(const cCONSOLE&) = delete;

    // 0 when a console is already open or its window cannot be made.
    int Open(const char* title, int removeCloseItem);
    void Close();
    void Print(int attribute, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WriteLine(const char* text);
    void WriteLine(int attribute, const char* text);
    void Clear();
    void SetColour(int attribute, int temporary);
    void RestoreColour();
    // The console window refuses to be closed (a terminal has no such item).
    void RemoveCloseItem();
    // 0 hides the console window, anything else shows it.
    void Show(int showCommand);
    const char* GetTitle() const { return m_title.c_str(); }
    int SetTitle(const char* title);
    FILE* GetHandle() const { return m_hOutput; }
    // The console's own window while it is open there.
    cCONSOLEWINDOW* GetWindow() const { return m_pWindow.get(); }

    // Where the lines go instead of standard error and the debug output (tests).
    void SetStreams(FILE* console, FILE* debugOutput);

    FILE* m_hOutput = nullptr;  // the open console, none until opened
    int32_t m_iAttribute = kConsoleDefaultAttribute;
    int32_t m_bDebugOutput = 1;

private:
    void PrintV(int attribute, const char* format, va_list args);
    void Emit(int attribute, const char* text);
    void ApplyAttribute(int attribute);
    bool IsOpen() const { return m_hOutput || m_pWindow; }
    bool Silent() const { return !IsOpen() && !m_bDebugOutput; }

    std::string m_title;
    FILE* m_pConsoleStream = nullptr;
    FILE* m_pDebugStream = nullptr;
    std::unique_ptr<cCONSOLEWINDOW> m_pWindow;
};

extern cCONSOLE s_console;

// The trace routine the game's effects call with their texts; it does nothing.
void traceDebug(const char* format, ...);

// Tests: the static instance back to its start state.
void resetConsole();
