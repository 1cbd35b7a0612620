// The party's name gauges at their fullest: two companions, two summons and seven other
// members drawn at 1219 x 897 and hit-tested with the pointer on the last gauge, next to a
// memcpy of the pixels the gauges cover (the stack's rectangle) in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/frame_copy.h"
#include "client/data/sprite_registry.h"
#include "client/field/actor.h"
#include "client/field/open_panel.h"
#include "client/panels/party_gauges.h"
#include "client/panels/party_info.h"
#include "client/state/config_record.h"
#include "client/state/hero.h"
#include "engine/display/input_device.h"
#include "engine/render/render_target.h"
#include "engine/core/text_bytes.h"
#include "engine/ui/font_slots.h"
#include "engine/ui/text.h"
#include "platform/font.h"
#include "testkit/temp_dir.h"
#include "testkit/ui_sprites.h"

namespace {

// Times drawing and hit-testing a full stack of party gauges against copying as many pixels.
// GaugeFrame sets up the global screen, sprite, actor, hero and party state once, and scene()
// shares that one instance between both benchmarks. The gauge benchmark draws into the frame's
// screen, while the reference copies between two separate buffers of the stack's size. Setup
// success is kept in ok, which the gauge benchmark checks before it starts timing.
constexpr int kScreenW = 1219, kScreenH = 897;
// Eleven rows are two companions, two summons and seven members; at 120 x 16 pixels each they make
// 21120 pixels, or 42240 bytes.
constexpr int kRow = 16, kRows = 11;

struct GaugeFrame {
    std::vector<uint16_t> screen = std::vector<uint16_t>(static_cast<size_t>(kScreenW) * kScreenH, 0);
    // The stack's own pixels: the rows of 120 pixels at the right edge.
    std::vector<uint16_t> stack = std::vector<uint16_t>(static_cast<size_t>(120) * kRow * kRows, 0);
    // Initialised from stack, so it must stay declared after it.
    std::vector<uint16_t> copy = stack;
    testkit::TempDir dir;
    cTEXT text;
    bool ok = false;

    GaugeFrame() {
        selectPixelFormat(PIXFMT_RGB555);
        initRenderer();
        setRenderTarget(screen.data(), kScreenW, kScreenH);
        createFontSlot(0, 12, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 0, 400);  // MS Gothic
        text.SetFont(0, 1);
        s_screenWidth = kScreenW;
        s_screenHeight = kScreenH;
        // 897 - 600 gives an offset of 297, which the pointer position below builds on.
        s_layoutOffsetY = kScreenH - 600;
        resetPanelState();
        std::vector<testkit::SolidFrame> frames(16, testkit::SolidFrame{120, kRow, 0x03e0});
        frames[0] = frames[1] = {2, kRow, 0x0842};
        ok = testkit::loadSolidSprite(s_nameBarSprite, dir.file("name_bar.sd"), frames) == 1;
        setUpPartyGauges(&text, &text);
        resetPartyInfo();
        // Actor 1 is the hero; unit() increments before use, so the units get 2, 3, 4 and so on.
        uint16_t id = 1;
        s_actors[id].m_wId = id;
        s_hero.m_actorIndex = id;
        s_pPlayerActor = &s_actors[id];
        auto unit = [&](const char* name) {
            cACTOR& a = s_actors[++id];
            a.m_wId = id;
            a.m_iHP = 700;
            a.m_iMaxHP = 1000;
            copyTextDbcs(a.m_szName, name, sizeof a.m_szName);
            return id;
        };
        for (int s = 0; s < 2; ++s) {
            s_hero.m_companions[s].setFlags(1);
            s_hero.m_companions[s].setActor(unit(s ? "Bramble" : "Thistle"));
            s_hero.m_summons[s].setFlags(1);
            s_hero.m_summons[s].setActor(unit(s ? "Ember wisp" : "Stone guard"));
        }
        // Eight members with the hero as member 0, which leaves the seven others to be drawn.
        g_party.m_memberCount = 8;
        for (int i = 0; i < 8; ++i) {
            PartyMember& m = g_party.m_members[i];
            std::snprintf(m.m_name, sizeof m.m_name, "Member %d", i);
            // Members 3 and 6 get 0xffff instead of an actor, so the party holds members both with
            // and without one; the rest take actors 6 to 10.
            m.m_actorId = i == 0 ? 1 : i % 3 == 0 ? 0xffff : unit(m.m_name);
            m.m_offline = i == 5;
            m.m_hpPercent = 100;
        }
        // The second companion and summon must resolve to actors, or the stack would be short of
        // rows.
        ok = ok && s_hero.getCompanionActor(1) && s_hero.getSummonActor(1);
    }
    // The globals let go of the player actor and the screen here, before the pixel vector is freed
    // with the members.
    ~GaugeFrame() {
        resetPartyGauges();
        resetPartyInfo();
        s_pPlayerActor = nullptr;
        freeFontSlots();
        plat::resetFonts();
        setRenderTarget(nullptr, 0, 0);
    }
};

GaugeFrame& scene() {
    static GaugeFrame s;
    return s;
}

void BM_PartyGauges(benchmark::State& state) {
    GaugeFrame& s = scene();
    if (!s.ok) {
        state.SkipWithError("the gauges could not be set up");
        return;
    }
    s_mousePos.x = kScreenW - 40;
    // 297 + 492 - 8 = 781, half a row above 789; with x at 1179 the pointer lies inside the 120
    // pixels at the right edge.
    s_mousePos.y = s_layoutOffsetY + 492 - kRow / 2;
    for (auto _ : state) {
        drawPartyGauges();
        updatePartyGaugeHover();
        benchmark::DoNotOptimize(g_party.m_hoverGauge);
    }
    // Checked after the loop, so a pointer that missed the gauges reports an error instead of a
    // time for the wrong case.
    if (g_party.m_hoverGauge == kPartyNone) state.SkipWithError("no gauge was hovered");
}
BENCHMARK(BM_PartyGauges);

// Needs no check of ok, since it touches only the two plain buffers and not the sprites or actors.
void BM_GaugePixelsCopy(benchmark::State& state) { runBackBufferCopy(state, scene().stack, scene().copy); }
BENCHMARK(BM_GaugePixelsCopy);

}  // namespace
