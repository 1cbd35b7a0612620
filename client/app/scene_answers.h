#pragma once
// The in-game scene's answer table: what each dialog id of its boxes does once the player
// has pressed the button (handleMessageBoxAnswer, play_frame.h, closes the box first).

// Dialog ids the table answers that other parts of the scene open.
enum : int {
    kAnswerRespawnHere = 1058,
    kAnswerLeaveWait = 1059,
    kAnswerLeaveCancel = 1061,
    kAnswerAskInventoryCheck = 1139,
    kAnswerKeepInventory = 1019,
    kAnswerWrapperOpen = 1103,
    kAnswerCompanionItem = 1107,
    kAnswerOptionA = 1128,
    kAnswerOptionB = 1129,
};
// Runs the row of `answer`; ids without a row do nothing. 1 when a row ran.
int runSceneAnswer(int answer);
