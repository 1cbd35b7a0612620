#pragma once
// Panel 14, the trade window: the partner's offer (left) and the hero's (right), the gold of
// each side, the accept states, and the buttons to get ready, confirm and cancel. The hero's
// offers go out as requests and show only once the server has sent them back. Main thread only.
#include <cstdint>

#include "client/net/messages/trade_storage_messages.h"

struct TradeWindowState {
    int x0 = 0, y0 = 0;
    uint16_t grabbed = 0xffff;
    int partnerCountChanges = 0;
    int popupSlot = 0xffff;   // the bag slot the count popup offers
    int popupEntry = 0xffff;  // the own entry the count popup changes
    char inviter[kTradeNameBytes] = {};
};
extern TradeWindowState s_tradeWindow;

// Answer ids of the trade's boxes.
constexpr int kAnswerTradeAccept = 1020, kAnswerTradeRefuse = 1021, kAnswerTradeConfirm = 1062;

// 1 when the window opened; 0 when the open panel refused to close (nothing opened or sent).
int openTradeWindow(uint16_t partnerIndex);
void closeTradeWindow();
void drawTradeWindow();
void updateTradeWindow();
int isTradeWindowOpen();
// The own entry (0-17), 100 + the partner entry, or 0xffff under the mouse.
int hitTestTradeSlot();
// The inventory's drop onto the trade grid (an item or the gold 0xfffe).
void offerTradeItem(uint16_t slot);
// The release step of a grabbed own entry, also run by the in-game input.
void releaseTradeGrab();
void onTradeRequest(const TradeRequestRecord& request);
void onTradeCompleted(const TradeCompletedRecord& done);
// The answers: 1020/1021 (0x1051 with the kept name), 1062 (0x1057 with the checksum).
void answerTradeRequest(int accept);
// Asks the named character for a trade (0x1050 with its actor id) while no trade is active;
// 1 when it asked.
int inviteToTrade(const char* name);
// Answer 1062 of the confirm question: the confirm with the trade's check value, while the
// trade lasts.
void confirmTrade();
// The count popup's results of kinds 4, 5 and 6.
void tradePopupResult(int kind, uint32_t amount);

// Start-up: panel 14 in the panel manager, its draw step, the trade messages' steps.
void installTradeWindow();
void resetTradeWindow();
