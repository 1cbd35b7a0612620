#pragma once
// What the floors below the panels ask of the guild's list panels (13, 19, 20, 21), the name
// and text forms (16, 35) and the duel ranking (41): the server's messages and events open
// them, the form's result and the unit event close them, the chat line and the hero's walk
// ask them. The panels fill the entries when they are installed; an entry left null does
// nothing and answers 0 (the selection word: 0xffff). Main thread only.
#include <cstdint>

struct FormPanelHooks {
    // The hall list (0x1279: the list bytes after the count), the ranking list (0x1284: the
    // whole message), the map choice list (0x1283) and the travel map list (0x121d's map
    // numbers). Each reads no byte past `size`.
    void (*openGuildHallList)(const uint8_t* list, uint32_t size, uint16_t count) = nullptr;
    void (*openRankingList)(const uint8_t* message, uint32_t size) = nullptr;
    void (*openMapChoiceList)(const uint8_t* list, uint32_t size, uint16_t count) = nullptr;
    void (*openMapTravelList)(const uint16_t* maps, int count) = nullptr;
    // The name form (panel 16): opened with 0x11ca's names (8 x 18 bytes, what the frame
    // holds), closed by the form's result.
    void (*openNameChoiceForm)(const uint8_t* names, uint32_t size) = nullptr;
    void (*closeNameChoiceForm)() = nullptr;
    // The two-field text form (panel 35): closed once the server took its text (unit event
    // 43); the chat line's Enter commits a field while it is open; its selection word holds
    // the hero's walks while it is not 0xffff.
    void (*closeTextForm)() = nullptr;
    void (*commitTextFormField)(const char* text) = nullptr;
    uint16_t (*textFormSelection)() = nullptr;
    // The duel ranking (panel 41): mode, title, window x, y, width, height.
    void (*openDuelRanking)(int mode, const char* title, int x, int y, int width, int height) = nullptr;
    // The rules of a new character's name (the front end's), which the name form's typed name
    // must pass; filled by the start-up, null refuses every name.
    int (*isValidCharacterName)(const char* text) = nullptr;
};
extern FormPanelHooks s_formPanelHooks;

void resetFormPanelHooks();
