// The next character starts as the first did. A client that starts fresh and chooses Lantern,
// who has no guild, title, waypoint, pet or party, is set beside one that first plays
// Wanderer with all of these (a guild with its name, titles with shop rows, waypoints, pets
// summoned and chosen in the tab, a party, a storage visit, tracked quests, the counters and
// words the unit events set, the status window's detail values, a guild invitation answered,
// the journal viewed with a filter, the party window opened, the chat commands' menu choices,
// chests and item names asked of the server), goes back and then chooses
// Lantern: the hero record's bytes, the guild and party records, the unit events' words, the
// detail values, the HUD's and panels' words (the journal's, the guild and party windows' and
// the timetable's among them), what the character page and the item menu print, and the bytes
// of every word the way back puts back (tools/wordcheck/lifetime.txt) are the same, but for
// the clock stamps the session reset takes from the clock.
#include <elf.h>
#include <link.h>

#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "client/app/character_select.h"
#include "client/app/client_config.h"
#include "client/app/game_mode.h"
#include "client/app/in_game_scene.h"
#include "client/app/play_frame.h"
#include "client/app/scene_utils.h"
#include "client/app/title_mode.h"
#include "client/data/item_model.h"
#include "client/data/item_names.h"
#include "client/data/item_names_hero.h"
#include "client/data/skill_table.h"
#include "client/data/sprite_registry.h"
#include "client/field/combat_services_install.h"
#include "client/field/field_messages.h"
#include "client/field/map_list.h"
#include "client/field/view_globals.h"
#include "client/hero/quick_slots.h"
#include "client/hero/title_manager.h"
#include "client/hud/chat_commands.h"
#include "client/hud/hud_bar.h"
#include "client/hud/hud_keys.h"
#include "client/hud/status_window_character.h"
#include "client/hud/tracked_quests.h"
#include "client/net/messages/combat_services.h"
#include "client/net/messages/login_messages.h"
#include "client/net/messages/world_messages.h"
#include "client/panels/inventory_panel.h"
#include "client/panels/item_context_menu.h"
#include "client/panels/game_menu.h"
#include "client/panels/guild_timetable.h"
#include "client/panels/guild_window.h"
#include "client/panels/mini_pet_tab.h"
#include "client/panels/panel_manager.h"
#include "client/panels/panel_widgets.h"
#include "client/panels/party_info.h"
#include "client/panels/party_window.h"
#include "client/panels/quest_journal.h"
#include "client/panels/quest_journal_lists.h"
#include "client/panels/warehouse.h"
#include "client/state/guild_info.h"
#include "client/state/message_box.h"
#include "client/state/party_record.h"
#include "client/state/scene_context.h"
#include "client/state/unit_event_words.h"
#include "engine/core/byte_order.h"
#include "engine/display/input_device.h"
#include "engine/sprite/sprite.h"
#include "platform/fs.h"
#include "platform/input.h"
#include "platform/system_info.h"
#include "testkit/data_writers.h"
#include "testkit/demo_mini_pets.h"
#include "testkit/field_event_writers.h"
#include "testkit/guild_message_writers.h"
#include "testkit/guild_title_file_writers.h"
#include "testkit/item_use_writers.h"
#include "testkit/item_writers.h"
#include "testkit/map_list_writer.h"
#include "testkit/party_writers.h"
#include "testkit/sprite_tree.h"
#include "testkit/test_server_guild_show.h"
#include "testkit/test_server_hero.h"
#include "testkit/test_server_status.h"
#include "testkit/test_server_storage.h"
#include "testkit/ui_sprites.h"
#include "testkit/unit_event_writers.h"
#include "tests/client/app/loopback_world_fixture.h"

namespace {

// The game menu's server select question's Yes.
constexpr int kAnswerServerSelectYes = 1094;

// The rows of the personal shop Wanderer's own title gives.
constexpr int32_t kTitleShopRows = 6;

template <typename T>
std::vector<uint8_t> bytesOf(const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    return std::vector<uint8_t>(p, p + sizeof(T));
}

// What a character's state shows: the records as bytes and the rest as named lines, and the
// bytes of every word the way back puts back (by the word check's list).
struct Snapshot {
    std::vector<uint8_t> hero, guild, party, unitEventWords, detailValues;
    std::vector<std::string> lines;
    std::map<std::string, std::vector<uint8_t>> putBack;
};

// Where a word the way back puts back lies in this program: the word check's lifetime list
// names, for each word in plain bytes, the variable's symbol with its file, and the word's
// offset and size in it; the symbol table of the program gives the variable's address.
struct PutBackWord {
    std::string name;  // "FILE NAME", as the list writes it
    const uint8_t* at = nullptr;
    size_t size = 0;
};

// The word's bytes. The optimiser may keep a variable that holds only two values in one
// byte; the bytes read past it are the sanitizer's padding, which nothing writes, so they
// compare equal and the byte that matters is still compared.
__attribute__((no_sanitize("address"))) std::vector<uint8_t> bytesAt(const PutBackWord& w) {
    std::vector<uint8_t> out(w.size);
    for (size_t i = 0; i < w.size; ++i) out[i] = static_cast<const volatile uint8_t*>(w.at)[i];
    return out;
}

std::string sourceRoot() {
    const std::string file = __FILE__;
    const std::string tail = "tests/client/app/next_character_test.cpp";
    std::string root = file.substr(0, file.size() - tail.size());
    if (root.empty() || root[0] != '/') {
        const std::string exe = plat::nativePath(plat::executablePath());
        root = exe.substr(0, exe.find_last_of('/')) + "/../" + root;
    }
    return root;
}

// The program's symbols of data: by name, each with the source file of a local one.
struct SymbolTable {
    struct Symbol {
        uintptr_t address;
        size_t size;
        std::string file;  // the source's base name, for a local symbol
        bool local;
    };
    std::multimap<std::string, Symbol> symbols;
    std::string error;
};

SymbolTable readSymbols() {
    SymbolTable t;
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (image.size() < sizeof(Elf64_Ehdr)) {
        t.error = "the program's file cannot be read";
        return t;
    }
    const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(image.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(image.data() + eh->e_shoff);
    uintptr_t bias = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            *static_cast<uintptr_t*>(out) = info->dlpi_addr;
            return 1;  // the first is the program itself
        },
        &bias);
    for (int i = 0; i < eh->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_SYMTAB) continue;
        const Elf64_Shdr& strings = sections[sections[i].sh_link];
        const auto* syms = reinterpret_cast<const Elf64_Sym*>(image.data() + sections[i].sh_offset);
        const size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
        std::string file;
        for (size_t k = 0; k < count; ++k) {
            const char* name = image.data() + strings.sh_offset + syms[k].st_name;
            const int type = ELF64_ST_TYPE(syms[k].st_info);
            if (type == STT_FILE) file = name;
            if (type != STT_OBJECT || syms[k].st_shndx == SHN_UNDEF) continue;
            t.symbols.emplace(name, SymbolTable::Symbol{bias + syms[k].st_value, syms[k].st_size, file, ELF64_ST_BIND(syms[k].st_info) == STB_LOCAL});
        }
    }
    if (t.symbols.empty()) t.error = "the program has no symbol table";
    return t;
}

// Every word of the list's [reset] section that lies in plain bytes ("-- at ..."). The
// lines "not compared" (a pointer, a container) and "kept out" (a stamp of the clock or the
// frame counter) are left to the named lines above.
std::vector<PutBackWord> putBackWords(std::string& error) {
    std::vector<PutBackWord> words;
    const SymbolTable table = readSymbols();
    if (!table.error.empty()) {
        error = table.error;
        return words;
    }
    std::ifstream list(sourceRoot() + "tools/wordcheck/lifetime.txt");
    if (!list) {
        error = "tools/wordcheck/lifetime.txt cannot be read";
        return words;
    }
    bool inReset = false;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') inReset = line == "[reset]";
        const size_t at = line.find(" -- at ");
        if (!inReset || at == std::string::npos) continue;
        const size_t kind = line.find(" reset ");
        const std::string name = line.substr(0, kind) + " " + line.substr(kind + 7, at - kind - 7);
        std::istringstream places(line.substr(at + 7));
        for (std::string place; places >> place;) {
            // SYMBOL@FILE+OFFSET:SIZE
            const size_t a = place.find('@'), plus = place.rfind('+'), colon = place.rfind(':');
            const std::string symbol = place.substr(0, a), file = place.substr(a + 1, plus - a - 1);
            const std::string base = file.substr(file.find_last_of('/') + 1);
            const SymbolTable::Symbol* found = nullptr;
            int candidates = 0;
            auto [from, to] = table.symbols.equal_range(symbol);
            for (auto it = from; it != to; ++it) {
                if (it->second.local && it->second.file != base) continue;
                found = &it->second;
                ++candidates;
            }
            // Startgate's and the tools' variables are not in the client; a variable the
            // optimiser split into its members (SYMBOL.0, SYMBOL.1) has no bytes of its own.
            const bool elsewhere = file.rfind("launcher/", 0) == 0 || file.rfind("tools/", 0) == 0;
            if (candidates == 0 && (elsewhere || table.symbols.count(symbol + ".0"))) continue;
            if (candidates != 1) {
                error += name + ": " + std::to_string(candidates) + " symbols " + symbol + " of " + file + "; ";
                continue;
            }
            const size_t offset = std::stoull(place.substr(plus + 1, colon - plus - 1));
            const size_t size = std::stoull(place.substr(colon + 1));
            if (offset + size > found->size && found->size < 8) continue;  // narrowed past its padding
            words.push_back({name, reinterpret_cast<const uint8_t*>(found->address + offset), size});
        }
    }
    return words;
}

// The byte ranges where two records differ, as "offset+length".
std::string differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::string out;
    for (size_t i = 0; i < a.size() && i < b.size();) {
        if (a[i] == b[i]) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < a.size() && a[j] != b[j]) ++j;
        out += std::to_string(i) + "+" + std::to_string(j - i) + " ";
        i = j;
    }
    return out;
}

class NextCharacter : public frontend::LoopbackWorldTest {
protected:
    // Lantern waits on the harbour too, the one map this folder writes.
    NextCharacter() {
        for (testkit::DemoCharacter& c : world.characters)
            if (c.name == "Lantern") c.lastMap = 1;
    }
    void SetUp() override {
        LoopbackWorldTest::SetUp();
        resetItemTables();
        put("data/interface/select_avatar.sd", testkit::tinySpriteFile(11, 0x07E0));
        put("data/interface/light.sad", testkit::tinyAnimationFile(0xFFE0));
        // The journal's frames: its window and the tabs along its top.
        std::vector<testkit::SolidFrame> second(200, testkit::SolidFrame{8, 8, 0});
        second[90] = {340, 478, 0};
        second[72] = second[75] = second[78] = {10, 20, 0};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interface2Sprite, dir.file("interface2.sd"), second));
        testkit::writeMapListFiles(dir.path(), {{1, "Oldharbor"}, {2, "Grassland"}});
        ASSERT_EQ(loadMapList(), 1);
        cSPRITE scratch;
        ASSERT_TRUE(testkit::loadSolidSprite(scratch, dir.file("data/interface/title.sd"),
                                             std::vector<testkit::SolidFrame>(16, testkit::SolidFrame{1, 1, 0})));
        scratch.Release();
        ASSERT_TRUE(testkit::loadSolidSprite(scratch, dir.file("data/interface/titleAnm.sd"), {{8, 8, 0}, {8, 8, 0}}));
        scratch.Release();
        std::vector<testkit::SolidFrame> frames(240, testkit::SolidFrame{20, 20, 0});
        frames[7] = {262, 480, 0};
        ASSERT_TRUE(testkit::loadSolidSprite(s_interfaceSprite, dir.file("interface.sd"), frames));
        // The pets' skills, and Wanderer's title with rows of the personal shop.
        testkit::RawSkillFile skills;
        for (const testkit::Bytes& image : testkit::demoPetSkillImages()) {
            const uint16_t id = readU16LE(image.data());
            if (skills.records.size() <= id) skills.records.resize(id + 1u, testkit::Bytes(kSkillRecordSize, 0));
            skills.records[id] = image;
            skills.records[id].resize(kSkillRecordSize, 0);
            ++skills.recordCount;
        }
        testkit::writeDataFile(dir.path(), "data/skill2.dat", testkit::writeRawSkillFile(skills));
        ASSERT_EQ(loadSkillTable(dir.file("data/skill2.dat").c_str()), 1);
        std::array<int32_t, 10> rows{};
        rows[0] = kTitleShopRows;
        const testkit::Bytes titles =
            testkit::writeTitleFile({{.id = testkit::kDemoTitleWanderer, .bonuses = {{4, {rows, rows, rows}}}}});
        ASSERT_EQ(s_titleManager.loadBytes(titles.data(), titles.size()), 1);
        s_clientConfig.flags |= kConfigMiniPetTab;
        // As a client just started: no guild or party record nor unit event words from a
        // test before.
        resetGuildInfo();
        resetPartyInfo();
        resetUnitEventWords();
        resetPanelManager();
        resetStoragePanel();
        resetMiniPetTab();
        resetQuestJournal();
        resetGuildWindow();
        resetPartyWindow();
        installPanelManager();
        installInventoryPanel();
        installMiniPetTab();
        // The unit events reach the field and the hero.
        installUnitEventServices();
        // The game menu's leave changes the mode, as the start-up has it.
        s_gameMenuHooks.requestGameMode = requestGameMode;
    }
    std::vector<std::pair<int, std::string>> messages() const override {
        auto texts = LoopbackWorldTest::messages();
        texts.push_back({465, "No guild"});
        return texts;
    }
    void TearDown() override {
        s_gameMenuHooks.requestGameMode = nullptr;
        resetCombatServices();
        resetItemTables();
        resetStoragePanel();
        resetMiniPetTab();
        resetQuestJournal();
        resetGuildWindow();
        resetPartyWindow();
        resetGuildTimetable();
        resetPanelManager();
        resetSkillTable();
        s_titleManager.clear();
        resetGuildInfo();
        resetPartyInfo();
        resetUnitEventWords();
        s_interfaceSprite.Release();
        s_interface2Sprite.Release();
        LoopbackWorldTest::TearDown();
    }

    // Logged in, `name` chosen in character select, and into the play frames.
    void play(const char* name) {
        ASSERT_NO_FATAL_FAILURE(enterSelect(server));
        for (int tries = 0; tries < 8 && std::strcmp(s_characterList[s_lastCharacterSlot].name(), name) != 0; ++tries)
            pressOnce(s_keyReleased, plat::kKeyDown);
        ASSERT_STREQ(s_characterList[s_lastCharacterSlot].name(), name);
        pressOnce(s_keyReleased, plat::kKeyReturn);
        ASSERT_TRUE(framesUntil(server, [] {
            return s_gameModeState.currentMode == kModeInGame && s_gameModeState.phase == kPhaseRun;
        }));
        ASSERT_NE(s_pPlayerActor, nullptr);
        settle(server, 6);
    }
    void pressOnce(uint8_t* keys, int key) {
        keys[key] = 1;
        frame();
        keys[key] = 0;
    }
    // A press and a release at one point, which the input device also counts as its click.
    void deviceClick(int x, int y) {
        s_mousePos = {x, y};
        s_leftPressed = s_leftDown = 1;
        frame();
        s_leftPressed = s_leftDown = 0;
        s_leftClick = 1;
        frame();
        s_leftClick = 0;
    }
    // The journal opened by its key, the side quests of tab 2 shown and the filter set to
    // the quests done, each through its click.
    void viewJournalWithFilter() {
        pressOnce(s_keyPressed, kKeyF2 + 4);
        frame();
        ASSERT_EQ(s_currentPanel, kPanelQuestJournal);
        const QuestJournal& j = s_questJournal;
        const int t = journal_layout::tabWidth();
        deviceClick(j.originX + 8 + 2 * (t + 2) + 5, j.originY + 6);
        ASSERT_EQ(j.tab, 2);
        ButtonRect r{};
        ASSERT_EQ(s_tabButtons.GetButtonRect(kJournalSideQuests, &r), 1);
        deviceClick(r.left + 1, r.top + 1);
        ASSERT_EQ(j.view, kJournalSideQuests);
        const cDROPDOWN& f = j.filter;
        deviceClick(f.m_iLeft + 5, f.m_iTop + 2);
        ASSERT_TRUE(f.m_bOpen);
        deviceClick(f.m_iLeft + 5, f.m_iTop + kJournalDone * f.Pitch() + f.Pitch() / 2);
        ASSERT_EQ(f.m_iSelected, kJournalDone);
    }
    // Back to the title through the lost connection's box.
    void loseTheConnection() {
        server.drop(server.lastConnection());
        ASSERT_TRUE(framesUntil(server, [] { return s_messageBox.m_bActive && s_agent.m_connectionOpen == 0; }));
        answerBox(kAnswerBackToTitle);
        ASSERT_TRUE(framesUntil(server, [] {
            return s_gameModeState.currentMode == kModeTitle && s_gameModeState.phase == kPhaseRun;
        }));
    }

    // Back to the title as a player leaves: the game menu's server select, and Yes.
    void leaveToServerSelect() {
        for (int tries = 0; tries < 3 && s_currentPanel != kPanelGameMenu; ++tries) {
            pressOnce(s_keyPressed, plat::kKeyEscape);
            frame();
        }
        ASSERT_EQ(s_currentPanel, kPanelGameMenu);
        const cBUTTONGROUP& g = s_menuButtons;
        int index = -1;
        for (int i = 0; i < g.m_uCount; ++i)
            if (g.m_pEntries[i].m_iId == kMenuServerSelect) index = i;
        ASSERT_GE(index, 0);
        click(g.m_pEntries[index].m_iLeft + 2, g.m_pEntries[index].m_iTop + 2);
        ASSERT_TRUE(s_messageBox.m_bActive);
        answerBox(kAnswerServerSelectYes);
        ASSERT_TRUE(framesUntil(server, [] {
            return s_gameModeState.currentMode == kModeTitle && s_gameModeState.phase == kPhaseRun;
        }));
    }

    // Wanderer sets what one character can: the guild and titles come with the join.
    void playWandererFully() {
        ASSERT_NO_FATAL_FAILURE(play("Wanderer"));
        const int c = server.lastConnection();
        ASSERT_TRUE(framesUntil(server, [] { return s_hero.m_guildName[0] != 0; }));
        ASSERT_EQ(s_hero.m_shopRows, kTitleShopRows);
        server.send(c, testkit::makeWayPointWord(1, 20, 30, 0));
        server.send(c, testkit::makeWayPointWord(2, 40, 50, 8));
        testkit::PartyInfoFields party{.name = "Tide", .relayPartyId = 7, .memberCount = 2};
        party.members = {{.name = "Wanderer"}, {.name = "Corvin"}};
        server.send(c, testkit::makePartyInfo(party));
        ASSERT_TRUE(framesUntil(server, [] { return s_hero.m_wayPoints[8] != 0 && g_party.m_memberCount != 0; }));
        server.send(c, testkit::makeServerValues({{5, 2.5f}}));
        ASSERT_TRUE(framesUntil(server, [] { return s_serverValueTable[5] == 2.5f; }));
        // The counter over the player's head, a counter and an amount that grow, a kept word.
        server.send(c, testkit::makeUnitEvent(168, {7}));
        server.send(c, testkit::makeUnitEvent(96, {3}));
        server.send(c, testkit::makeUnitEvent(99, {2}));
        server.send(c, testkit::makeUnitEvent(228, {5}));
        ASSERT_TRUE(framesUntil(server, [] { return s_unitEventWord228 == 5; }));
        ASSERT_EQ(s_unitEventWords.headCounters[kHeadCounterMarked], 7);
        ASSERT_EQ(s_unitEventWords.counter96, 3u);
        ASSERT_EQ(s_unitEventWords.amount99, 200);
        ASSERT_NE(s_hero.m_activePet, kNoMiniPet);
        // A guild's invitation, refused in its box.
        GuildInvitationRecord invitation{.value = 0x2a, .inviter = "Harbormaster", .value26 = 34, .value28 = 3};
        server.send(c, testkit::makeGuildInvitation(invitation));
        ASSERT_TRUE(framesUntil(server, [] { return s_messageBox.m_bActive; }));
        answerBox(kAnswerGuildInviteNo);
        ASSERT_STREQ(s_guildWindow.m_inviterName, "Harbormaster");
        // The journal viewed with a filter, and the party window opened on the party's members.
        ASSERT_NO_FATAL_FAILURE(viewJournalWithFilter());
        pressOnce(s_keyPressed, kKeyF2 + 3);
        frame();
        ASSERT_EQ(s_currentPanel, kPanelPartyWindow);
        ASSERT_EQ(s_partyWindow.m_mode, kPartyModeMembers);
        // The inventory with the pet tab, a pet chosen in it, the first quest tracked.
        pressOnce(s_keyPressed, kKeyF2 + 1);
        frame();
        ASSERT_EQ(s_currentPanel, kPanelInventory);
        s_trackedQuests.trackedSlots[0] = 0;
        // A journal slot and a timetable block chosen, as their clicks choose them.
        selectQuestSlot(2);
        s_guildTimetable.selectedBlock = 3;
        // A storage visit with its confirm waiting for the answer.
        testkit::StorageScript storage;
        testkit::openStorageVisit(server, c, storage);
        ASSERT_TRUE(framesUntil(server, [] { return s_currentPanel == kPanelStorage; }));
        ASSERT_GE(s_hero.m_selectedMiniPet, 0);
        // The guild storage's page and the friend group the chat commands act on, as those
        // windows' menus choose them; a chest and an item name asked for, as the actor records
        // and the item names ask, sent with the next frame.
        s_panel25Choice = 2;
        s_shownFriendGroup = 4;
        addListAId(77);
        addUniqueKey(5);
        frame();
    }

    // The state a fresh client or the next character is compared by.
    Snapshot snapshot() const {
        Snapshot s;
        for (const PutBackWord& w : m_putBack) s.putBack[w.name] = bytesAt(w);
        // The frame the hero's actor was last let go at: a stamp of the frame counter, which
        // counts on from the map's start however long the play took.
        CHero hero = s_hero;
        hero.m_releaseFrame = 0;
        s.hero = bytesOf(hero);
        s.guild = bytesOf(g_guild);
        s.party = bytesOf(g_party);
        s.unitEventWords = bytesOf(s_unitEventWords);
        const std::vector<uint8_t> word228 = bytesOf(s_unitEventWord228);
        s.unitEventWords.insert(s.unitEventWords.end(), word228.begin(), word228.end());
        s.detailValues = bytesOf(s_serverValueTable);
        for (int position = 0; position < kCharacterTextPositions; ++position)
            s.lines.push_back("page " + std::to_string(position) + ": " + characterPageText(position));
        for (int cell = 0; cell < kStatCellCount; ++cell) s.lines.push_back("stat tip: " + statCellTip(cell));
        for (int kind = 1; kind < kCompanionKinds; ++kind) s.lines.push_back("companion tip: " + companionTip(kind));
        s.lines.push_back("tips: " + upgradeTip() + " | " + alignmentTip() + " | " + battleRecordTip() + " | " + counterTip());
        const ItemMenuFacts facts = currentItemMenuFacts(0);
        s.lines.push_back("menu summons " + std::to_string(facts.summonsOut) + " places " +
                          std::to_string(facts.savedLocations[0]) + " " + std::to_string(facts.savedLocations[1]) + " " +
                          std::to_string(facts.savedLocations[2]));
        s.lines.push_back("panel " + std::to_string(s_currentPanel));
        s.lines.push_back("hud " + std::to_string(s_hudState.rectsShifted) + " " +
                          std::to_string(s_hudState.dropCleanPressed));
        std::string views = "quick slots";
        for (const QuickSlotView& v : s_quickSlotViews)
            views += " " + std::to_string(v.id) + "/" + std::to_string(v.notWearable) + "/" +
                     std::to_string(v.randomQuality) + "/" + std::to_string(v.variableQuality);
        s.lines.push_back(views);
        s.lines.push_back("tracked " + std::to_string(s_trackedQuests.trackedSlots[0]));
        const QuestJournal& j = s_questJournal;
        int expanded = 0;
        for (int c = 0; c < kJournalChapters; ++c) {
            expanded += j.chapterExpanded[c];
            for (int p = 0; p < kJournalParts; ++p) expanded += j.partExpanded[c][p];
        }
        for (int e : j.categoryExpanded) expanded += e;
        s.lines.push_back("journal slot " + std::to_string(j.selectedSlot) + " tab " + std::to_string(j.tab) + " view " +
                          std::to_string(j.view) + " expanded " + std::to_string(expanded) + " story " +
                          std::to_string(j.storyQuest) + "/" + std::to_string(j.selectedStoryQuest) + " side " +
                          std::to_string(j.selectedSideQuest) + "/" + std::to_string(j.selectedSideTable) +
                          " category " + std::to_string(j.selectedCategoryQuest) + "/" +
                          std::to_string(j.selectedCategoryTable) + " filter " + std::to_string(j.filter.m_iSelected) +
                          "/" + std::to_string(j.filter.m_items.size()) + " rows " +
                          std::to_string(j.questRows.size() + j.chapterRows.size() + j.partRows.size() +
                                         j.categoryRows.size()));
        const GuildWindow& g = s_guildWindow;
        s.lines.push_back("guild window page " + std::to_string(g.m_page) + " invitation " +
                          std::string(g.m_inviterName) + "/" + std::to_string(g.m_inviteValue) + " popup " +
                          std::string(g.m_popupName) + "/" + std::to_string(g.m_popupMember) + " hover " +
                          std::to_string(g.m_hoverMember) + " scrolls " + std::to_string(g.m_skillScroll) + "/" +
                          std::to_string(g.m_memberScroll));
        const PartyWindow& pw = s_partyWindow;
        s.lines.push_back("party window " + std::to_string(pw.m_x) + "," + std::to_string(pw.m_y) + " mode " +
                          std::to_string(pw.m_mode) + "/" + std::to_string(pw.m_mode3Built) + " option " +
                          std::to_string(pw.m_hoverOption) + " buttons " + std::to_string(pw.m_buttons.m_uCount));
        s.lines.push_back("timetable block " + std::to_string(s_guildTimetable.selectedBlock));
        s.lines.push_back("pet tab " + std::to_string(s_miniPetTab.raisePending) + " " +
                          std::to_string(s_hero.m_selectedMiniPet));
        s.lines.push_back("storage " + std::to_string(s_storagePanel.confirmPending));
        s.lines.push_back("scene " + std::string(s_sceneContext.targetName) + " " + std::to_string(s_sceneContext.menuSlot));
        return s;
    }
    void expectSame(const Snapshot& fresh, const Snapshot& next) {
        EXPECT_EQ(differences(fresh.hero, next.hero), "") << "hero record";
        EXPECT_EQ(differences(fresh.guild, next.guild), "") << "guild record";
        EXPECT_EQ(differences(fresh.party, next.party), "") << "party record";
        EXPECT_EQ(differences(fresh.unitEventWords, next.unitEventWords), "") << "unit event words";
        EXPECT_EQ(differences(fresh.detailValues, next.detailValues), "") << "detail values";
        ASSERT_EQ(fresh.lines.size(), next.lines.size());
        for (size_t i = 0; i < fresh.lines.size(); ++i) EXPECT_EQ(fresh.lines[i], next.lines[i]);
        std::string differing;
        for (const auto& [name, bytes] : fresh.putBack)
            if (next.putBack.at(name) != bytes) differing += "\n  " + name + " at " + differences(bytes, next.putBack.at(name));
        EXPECT_EQ(differing, "") << "words the way back puts back";
    }
    std::vector<PutBackWord> m_putBack;
};

// Both ways back to character select: the game menu's leave and a lost connection, each
// followed by a new login.
TEST_F(NextCharacter, ACharacterChosenAfterAnotherStartsAsOneChosenFirst) {
    std::string error;
    m_putBack = putBackWords(error);
    ASSERT_EQ(error, "");
    ASSERT_FALSE(m_putBack.empty());
    ASSERT_NO_FATAL_FAILURE(play("Lantern"));
    const Snapshot fresh = snapshot();
    EXPECT_EQ(characterPageText(9), "No guild") << "Lantern has no guild";
    ASSERT_NO_FATAL_FAILURE(loseTheConnection());

    for (const bool byLeave : {true, false}) {
        SCOPED_TRACE(byLeave ? "the leave" : "a lost connection");
        ASSERT_NO_FATAL_FAILURE(playWandererFully());
        if (byLeave) {
            ASSERT_NO_FATAL_FAILURE(leaveToServerSelect());
        } else {
            ASSERT_NO_FATAL_FAILURE(loseTheConnection());
        }
        ASSERT_NO_FATAL_FAILURE(play("Lantern"));
        expectSame(fresh, snapshot());
        ASSERT_NO_FATAL_FAILURE(loseTheConnection());
    }
}

// An item's description shows the hero's level against the item's: Wanderer (12) meets a
// level-8 helm, Lantern (7), chosen after Wanderer, does not, and meets it after a level-up.
TEST_F(NextCharacter, AnItemDescriptionFollowsTheCharacterAndItsLevelUp) {
    constexpr uint16_t kHelm = 900;
    installItemNameHeroServices();
    testkit::putItemTemplate(kHelm, {.id = kHelm, .name = "Brass Helm", .requiredLevel = 8, .jobMask = 0xFFFFFFFF});
    const ItemInstance helm = testkit::makeItem(testkit::itemOf(kHelm));
    const auto levelUnmet = [&] {
        return std::string(buildItemDescription(helm, 0, 0, 0)).find("<c:LTRED>") != std::string::npos;
    };
    ASSERT_NO_FATAL_FAILURE(play("Wanderer"));
    EXPECT_FALSE(levelUnmet());
    ASSERT_NO_FATAL_FAILURE(loseTheConnection());
    ASSERT_NO_FATAL_FAILURE(play("Lantern"));
    EXPECT_TRUE(levelUnmet()) << "Lantern is level 7";
    ASSERT_TRUE(testkit::sendHeroLevelUp(server, server.lastConnection(), 40));
    ASSERT_TRUE(framesUntil(server, [] { return s_hero.m_level == 8; }));
    EXPECT_FALSE(levelUnmet()) << "level 8 after the level-up";
    resetItemNameHeroServices();
}

}  // namespace
