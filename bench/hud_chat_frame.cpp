// One frame of the HUD on the large screen (1219 x 897, RGB555): the bottom bar (the bar, the
// drop-clean switch, four pinned skills, four abilities, ten quick-slot skills with their
// labels and cooldown covers, the belt, the page, the experience, HP and MP gauges with the
// two-colour MP numbers) and the chat pane at its largest size, full of lines, with its tabs,
// size buttons, tab strip and scroll bar. The reference in the same run is a memcpy of the
// pixels the bar (800 x 106) and the pane cover. Sprites are one-colour frames at the demo
// set's sizes; text is drawn in the font cells every machine measures alike.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/data/text_table.h"
#include "client/field/actor.h"
#include "client/hero/hero.h"
#include "client/hud/chat_history.h"
#include "client/hud/chat_pane.h"
#include "client/hud/hud_bar.h"
#include "client/state/config_record.h"
#include "client/state/game_mode_state.h"
#include "client/state/hero.h"
#include "engine/core/byte_order.h"
#include "engine/render/render_target.h"
#include "engine/sprite/sprite.h"
#include "engine/ui/font_slots.h"
#include "engine/ui/text.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"

namespace {

constexpr int kScreenW = 1219, kScreenH = 897;
constexpr int kBarW = 800, kBarH = 106, kBarTop = 494;
constexpr int kHero = 4;
constexpr int kLargestPane = kChatPaneSizes - 1;

// The pane's frames at the demo set's sizes: tabs, size buttons, option switch, tab strip
// and the scroll bar's arrows and thumb.
std::vector<testkit::SolidFrame> paneFrames() {
    std::vector<testkit::SolidFrame> f(kChatScrollFirstFrame + kChatScrollFrameCount, testkit::SolidFrame{1, 1, 0});
    for (int n = 213; n <= 224; ++n) f[n] = {24, 14, 0x1CE7};
    for (int n = 165; n <= 176; ++n) f[n] = {14, 14, 0x2108};
    for (int n = 368; n <= 371; ++n) f[n] = {14, 14, 0x2108};
    f[116] = {64, 15, 0x10A7};
    f[225] = f[226] = {3, 15, 0x4A52};
    for (int n = 0; n < 6; ++n) f[kChatScrollFirstFrame + n] = {12, 12, 0x1CE7};
    for (int k = 0; k < 2; ++k) {
        f[kChatScrollFirstFrame + 6 + 3 * k] = f[kChatScrollFirstFrame + 8 + 3 * k] = {12, 3, 0x3DEF};
        f[kChatScrollFirstFrame + 7 + 3 * k] = {12, 64, 0x2D6B};
    }
    return f;
}

// Lines as players write them: plain, mixed with double-byte text, long enough to wrap.
const char* const kPaneTexts[] = {
    "hello there, anyone up for the Mistfen run tonight?",
    "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67 mixed with ASCII 100% sure",  // 日本語のテキスト
    "selling three ember stones, whisper me",
    "a long tail of ordinary words that is sure to wrap onto a second row of the pane",
};

struct BarFrame {
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(kScreenW) * kScreenH, 0);
    std::vector<uint16_t> copy = screen;
    testkit::TempDir dir;
    bool ok = false;

    BarFrame() {
        plat::useManualClock(1'000'000);
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        setRenderTarget(screen.data(), kScreenW, kScreenH);
        createFontSlot(0, 12, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 0, 400);  // MS Gothic
        setScreenLayout(true);

        std::vector<testkit::SolidFrame> bottom(77 + 35 * 5 + 32, testkit::SolidFrame{1, 1, 0});
        bottom[0] = {kBarW, kBarH, 0x1084};
        for (int f = 1; f <= 58; ++f) bottom[f] = {45, 19, 0x2529};
        bottom[59] = bottom[60] = {73, 4, 0x7EE0};
        for (int f = 61; f < 77; ++f) bottom[f] = {180, 14, 0x6000};
        for (int f = 77; f < static_cast<int>(bottom.size()); ++f) bottom[f] = {184, 14, 0x001F};
        std::vector<testkit::SolidFrame> labels(205, testkit::SolidFrame{34, 34, 0x7C1F});
        for (int f = 195; f < 205; ++f) labels[f] = {6, 8, 0x7FFF};
        ok = testkit::loadSolidSprite(s_bottomSprite, dir.file("bottom.sd"), bottom) == 1 &&
             testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), labels) == 1 &&
             testkit::loadSolidSprite(s_popupBoxSprite, dir.file("popupBox.sd"), {{1, 1, 0}, {58, 19, 0x2529},
                                                                                 {58, 19, 0x0320}, {58, 19, 0x0190}}) == 1;

        resetHero();
        resetSkillTable();
        s_hero.resetSession(1);
        s_hero.m_job = 0;
        s_hero.m_level = 40;
        s_hero.m_exp = 12345;
        s_hero.m_hp = 45000;
        s_hero.m_mp = 8000;
        s_hero.m_actorIndex = kHero;
        cACTOR& a = s_actors[kHero];
        a.m_wId = kHero;
        a.m_wState = kActorActive;
        a.m_iHP = a.m_iMaxHP = 90000;
        s_pPlayerActor = &a;
        // Ten skills on the page, half of them cooling down, four of them pinned.
        for (int n = 0; n < 10; ++n) {
            SkillRecord& r = skillRecords()[100 + n];
            SkillRecord::setDefaults(r);
            writeU16LE(r.b + 0, static_cast<uint16_t>(100 + n));
            writeU16LE(r.b + 228, static_cast<uint16_t>(n % 5));
            writeU16LE(r.b + 230, 1200);
            writeU16LE(r.b + 1308, 0xffff);
            s_hero.m_skills[n] = {static_cast<uint16_t>(100 + n), 3};
            s_hero.m_userData.m_wQuickSlots[0][n][0] = static_cast<uint16_t>(n);
            if (n % 2) s_hero.m_groupCooldowns[n % 5] = 7;
        }
        for (int k = 0; k < 4; ++k) s_hero.m_userData.m_wPinnedSkills[0][k] = static_cast<uint16_t>(k);
        s_hero.m_abilities[0] = 0;
        s_hero.m_abilities[2] = 1;
        buildHudButtons();

        // The chat pane at its largest, its log full.
        ok = ok && testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), paneFrames()) == 1;
        s_clientConfig.chatOption23 = 1;
        chatPaneSize() = kLargestPane;
        setUpChat();
        s_chatText.SetFont(0, 1);
        layoutChatPane(1);
        for (int i = 0; i < kChatLogLines; ++i) {
            const std::string name = "Speaker" + std::to_string(i % 37);
            addChatLine(0xFFFFFF, kPaneTexts[i % 4], name.c_str());
        }
    }
    ~BarFrame() {
        resetChatPane();
        s_chatHistory.reset();
        s_clientConfig = ClientConfig{};
        s_interfaceSprite.Release();
        resetHud();
        s_pPlayerActor = nullptr;
        resetActorTable();
        resetHero();
        resetSkillTable();
        s_bottomSprite.Release();
        s_interface2Sprite.Release();
        s_popupBoxSprite.Release();
        setScreenLayout(false);
        freeFontSlots();
        plat::resetFonts();  // hands fontconfig's caches back before the leak check at exit
        setRenderTarget(nullptr, 0, 0);
        plat::useSystemClock();
    }
};

BarFrame& scene() {
    static BarFrame f;
    return f;
}

template <void (*draw)()>
void runFrames(benchmark::State& state) {
    BarFrame& f = scene();
    if (!f.ok) {
        state.SkipWithError("the bar's or the pane's sprite set did not load");
        return;
    }
    for (auto _ : state) {
        draw();
        ++s_frameCounter;
        benchmark::ClobberMemory();
    }
}

void drawBarAndPane() {
    drawHudBar();
    drawChatPane();
}

// The frame the aim is for; the bar and the pane alone show which of them costs.
void BM_HudBarAndChatPaneFrame(benchmark::State& state) { runFrames<drawBarAndPane>(state); }
BENCHMARK(BM_HudBarAndChatPaneFrame);
void BM_HudBarFrame(benchmark::State& state) { runFrames<drawHudBar>(state); }
BENCHMARK(BM_HudBarFrame);
void BM_ChatPaneFrame(benchmark::State& state) { runFrames<drawChatPane>(state); }
BENCHMARK(BM_ChatPaneFrame);

void copyRows(BarFrame& f, int left, int top, int width, int height) {
    for (int y = top; y < top + height; ++y)
        std::memcpy(&f.copy[static_cast<size_t>(y) * kScreenW + left], &f.screen[static_cast<size_t>(y) * kScreenW + left],
                    static_cast<size_t>(width) * sizeof(uint16_t));
}

// The reference: the rows the bar and the pane cover, copied once.
void BM_CopyCoveredPixels(benchmark::State& state) {
    BarFrame& f = scene();
    const ChatPaneRect& pane = s_chatPaneRect;
    const int paneW = pane.x1 - pane.x0 + 1, paneH = pane.y1 - pane.y0 + 1;
    for (auto _ : state) {
        copyRows(f, s_hudOrigin.x, s_hudOrigin.y + kBarTop, kBarW, kBarH);
        copyRows(f, pane.x0, pane.y0, paneW, paneH);
        benchmark::DoNotOptimize(f.copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (int64_t{kBarW} * kBarH + int64_t{paneW} * paneH) * 2);
}
BENCHMARK(BM_CopyCoveredPixels);

}  // namespace
