#pragma once
// Developer facility: times named code sections in performance-counter quarters and
// relates them to the frame time.
#include <cstdint>

#include "engine/core/timer.h"

constexpr int kProfilerSections = 100;
constexpr int kProfilerNameSize = 128;

struct ProfiledSection {
    uint32_t start = 0;    // counter quarters
    uint32_t last = 0;     // last duration
    uint32_t average = 0;
    uint32_t share = 0;    // of the frame, in thousandths of a percent
    uint64_t total = 0;
    int calls = 0;
    char name[kProfilerNameSize] = {};
};

class SectionProfiler {
public:
    // Starts timing the named section (case-sensitive), creating it on first use. Once
    // all sections are in use, new names are ignored; known ones are still timed.
    void begin(const char* name);
    // Ends the named section; returns its average duration (0 for an unknown name).
    uint32_t end(const char* name);
    void beginFrame();
    void endFrame();

    int sectionCount() const { return m_sectionCount; }
    int frameCount() const { return m_frameCount; }
    const ProfiledSection* section(int index) const;
    int calls(int index) const;
    // Durations as "milliseconds.microseconds" ("%.3d.%.3d", total "%.7d.%.3d"), share as
    // "percent.thousandths". The text lives until the next call of one of these.
    const char* averageText(int index);
    const char* lastText(int index);
    const char* totalText(int index);
    const char* shareText(int index);

private:
    int find(const char* name) const;
    const char* durationText(uint64_t quarters, const char* format);

    uint32_t m_lastFrameTime = 0;
    int m_frameCount = 0;
    uint64_t m_totalFrameTime = 0;
    int m_sectionCount = 0;
    ProfiledSection m_sections[kProfilerSections];
    cTIMER m_frameTimer;
    char m_text[48] = {};
};
