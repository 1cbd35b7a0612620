/*
 * Times named sections and whole frames, keeping totals, averages and each section's share of
 * frame time. begin registers a name when it first appears and stores a start time; end finds the
 * section by name and adds the elapsed time. endFrame computes the shares from those figures, so a
 * section that ends later is not counted until the next endFrame. The text methods all write to
 * m_text, so a returned string holds only until the next such call.
 */
#include "engine/core/section_profiler.h"

#include <cstdio>
#include <cstring>

#include "platform/clock.h"

namespace {

uint32_t nowQuarters() { return static_cast<uint32_t>(plat::perfCounter() / 4); }

}  // namespace

int SectionProfiler::find(const char* name) const {
    for (int i = 0; i < m_sectionCount; ++i)
        if (std::strcmp(m_sections[i].name, name) == 0) return i;
    return -1;
}

void SectionProfiler::begin(const char* name) {
    if (!name) return;
    int i = find(name);
    if (i < 0) {
        // With the table full a new name is dropped, and the matching end finds nothing and
        // returns 0.
        if (m_sectionCount >= kProfilerSections) return;
        i = m_sectionCount++;
        std::snprintf(m_sections[i].name, sizeof m_sections[i].name, "%s", name);
    }
    m_sections[i].start = nowQuarters();
}

uint32_t SectionProfiler::end(const char* name) {
    const int i = name ? find(name) : -1;
    if (i < 0) return 0;
    ProfiledSection& s = m_sections[i];
    // Unsigned subtraction survives one wrap of the 32-bit count: a start of 0xFFFFFFF0 and a
    // present value of 0x10 give 32.
    const uint32_t duration = nowQuarters() - s.start;
    s.calls += 1;
    s.total += duration;
    s.last = duration;
    s.average = static_cast<uint32_t>(s.total / static_cast<uint64_t>(s.calls));
    return s.average;
}

void SectionProfiler::beginFrame() { m_frameTimer.startCount(); }

void SectionProfiler::endFrame() {
    const uint32_t duration = static_cast<uint32_t>(m_frameTimer.stopCount());
    m_lastFrameTime = duration;
    m_totalFrameTime += duration;
    m_frameCount += 1;
    for (int i = 0; i < m_sectionCount; ++i) {
        ProfiledSection& s = m_sections[i];
        uint64_t share = 0;
        // When the call count equals the frame count, the share compares totals; otherwise it
        // compares the last call with the last frame. Units are thousandths of a percent: 250 out
        // of 1000 gives 25000, which shareText prints as 025.000.
        if (s.calls == m_frameCount) {
            if (m_totalFrameTime) share = s.total * 100000 / m_totalFrameTime;
        } else if (m_lastFrameTime) {
            share = uint64_t{s.last} * 100000 / m_lastFrameTime;
        }
        s.share = static_cast<uint32_t>(share);
    }
}

const ProfiledSection* SectionProfiler::section(int index) const {
    return (index >= 0 && index < m_sectionCount) ? &m_sections[index] : nullptr;
}

int SectionProfiler::calls(int index) const {
    const ProfiledSection* s = section(index);
    return s ? s->calls : 0;
}

const char* SectionProfiler::durationText(uint64_t quarters, const char* format) {
    // Counts and frequency are both divided by 4, so their ratio is still seconds. At a frequency
    // of 10000000, 5000 quarters make 2000 microseconds, printed as 002.000.
    const uint64_t perQuarterSecond = plat::perfFrequency() / 4;
    const uint64_t micro = perQuarterSecond ? quarters * 1000000 / perQuarterSecond : 0;
    std::snprintf(m_text, sizeof m_text, format, static_cast<int>(micro / 1000), static_cast<int>(micro % 1000));
    return m_text;
}

const char* SectionProfiler::averageText(int index) {
    const ProfiledSection* s = section(index);
    return durationText(s ? s->average : 0, "%.3d.%.3d");
}

const char* SectionProfiler::lastText(int index) {
    const ProfiledSection* s = section(index);
    return durationText(s ? s->last : 0, "%.3d.%.3d");
}

const char* SectionProfiler::totalText(int index) {
    const ProfiledSection* s = section(index);
    return durationText(s ? s->total : 0, "%.7d.%.3d");
}

const char* SectionProfiler::shareText(int index) {
    const ProfiledSection* s = section(index);
    const uint32_t share = s ? s->share : 0;
    std::snprintf(m_text, sizeof m_text, "%.3d.%.3d", static_cast<int>(share / 1000), static_cast<int>(share % 1000));
    return m_text;
}
