/*
 * Puts the global skill and title tables, hero, guild record and text tables into a known empty
 * state around each test and fills them on request. SetUp clears the globals and points the text
 * tables at strings the fixture owns; TearDown takes those pointers out again before the strings
 * die. The loaders turn descriptions into file bytes with the testkit writers and pass them to the
 * managers' own loadBytes, so tests go through the real parsing.
 */
#pragma once
// The guild-skill and title tables loaded from the testkit writers' bytes, a message
// table and job names the test sets, and the hero and the guild record back to their start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/data/text_table.h"
#include "client/hero/guild_skills.h"
#include "client/hero/hero.h"
#include "client/hero/title_manager.h"
#include "client/state/guild_info.h"
#include "client/state/hero.h"
#include "engine/core/error_box.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "testkit/guild_title_file_writers.h"

namespace guildtitletest {

constexpr int kMessages = 2100;

class GuildTitleTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::setHeadless(true);
        resetErrorBox();
        plat::clearRecordedMessageBoxes();
        resetHero();
        resetGuildInfo();
        s_guildSkills.clear();
        s_titleManager.clear();
        texts.assign(kMessages, "");
        jobs.assign(kTitleJobs, "");
        bindTexts();
        for (auto& t : g_longOptionTexts) t = LongOptionText{kOptionEndId, {}};
    }
    void TearDown() override {
        plat::resetWindows();  // the quit a fatal box posts
        // These globals point into vectors owned by the fixture and would dangle after it is
        // destroyed, so each pointer and its count are reset together.
        g_textTables[kMessageSlot] = nullptr;
        s_loadTextData.m_counts[kMessageSlot] = 0;
        g_textTables[kJobNameSlot] = nullptr;
        s_loadTextData.m_counts[kJobNameSlot] = 0;
        for (auto& t : g_longOptionTexts) t = LongOptionText{kOptionEndId, {}};
        s_guildSkills.clear();
        s_titleManager.clear();
        resetHero();
        resetGuildInfo();
    }
    // The number must lie in 0 to kMessages - 1. Assigning can move the string's buffer, so the
    // pointers are bound again.
    void setMessage(int n, const std::string& t) {
        texts[static_cast<size_t>(n)] = t;
        bindTexts();
    }
    void setJob(int j, const std::string& t) {
        jobs[static_cast<size_t>(j)] = t;
        bindTexts();
    }
    // The bonus description templates, in order, ended as the text data ends them.
    static void setTemplates(const std::vector<std::pair<uint32_t, std::string>>& entries) {
        size_t i = 0;
        // Stops one entry before the capacity, which leaves room for the end record written at i
        // after the loop.
        for (; i < entries.size() && i + 1 < kLongOptionCapacity; ++i) {
            g_longOptionTexts[i].id = entries[i].first;
            std::snprintf(g_longOptionTexts[i].text, sizeof g_longOptionTexts[i].text, "%s", entries[i].second.c_str());
        }
        g_longOptionTexts[i] = LongOptionText{kOptionEndId, {}};
    }
    // A failed ASSERT returns from this helper only; the calling test goes on.
    static void loadSkills(const std::vector<testkit::GuildSkillDesc>& skills) {
        const testkit::Bytes f = testkit::writeGuildSkillFile(skills);
        ASSERT_EQ(s_guildSkills.loadBytes(f.data(), f.size()), 1);
    }
    static void loadTitles(const std::vector<testkit::TitleDesc>& titles) {
        const testkit::Bytes f = testkit::writeTitleFile(titles);
        ASSERT_EQ(s_titleManager.loadBytes(f.data(), f.size()), 1);
    }
    // Values of one title level: v[0..] as given, the rest 0.
    static std::array<int32_t, 10> values(std::initializer_list<int32_t> v) {
        // Room for at most 10 values; a longer list must not be passed.
        std::array<int32_t, 10> out{};
        size_t i = 0;
        for (int32_t x : v) out[i++] = x;
        return out;
    }

    std::vector<std::string> texts, jobs;

private:
    void bindTexts() {
        pointers.clear();
        for (std::string& t : texts) pointers.push_back(t.data());
        jobPointers.clear();
        for (std::string& t : jobs) jobPointers.push_back(t.data());
        g_textTables[kMessageSlot] = pointers.data();
        s_loadTextData.m_counts[kMessageSlot] = kMessages;
        g_textTables[kJobNameSlot] = jobPointers.data();
        s_loadTextData.m_counts[kJobNameSlot] = kTitleJobs;
    }
    std::vector<char*> pointers, jobPointers;
};

}  // namespace guildtitletest
