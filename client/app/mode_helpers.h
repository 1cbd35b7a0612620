#pragma once
// Small pieces every front-end mode and the in-game scene use: message texts that are never
// null, what arrived in this frame's dispatch, whether the connection is up, and a box with
// its answer ids.
#include <cstdint>

#include "client/data/text_table.h"
#include "client/net/agent.h"
#include "client/state/message_box.h"

namespace modes {

// Message N of the message table, or an empty text when the table lacks it.
inline const char* text(int number) {
    const char* t = messageText(number);
    return t ? t : "";
}

// The message arrived in this frame's dispatch.
inline bool arrived(uint32_t opcode) {
    const uint32_t index = opcode - kFirstHandledOpcode;
    return index < kHandlerCount && s_agent.m_receivedThisPass[index];
}

// The connection was opened and its socket is up and has not dropped.
inline bool agentConnected() {
    return s_agent.m_connectionOpen && s_agent.m_socket.m_connected && !s_agent.m_socket.isDisconnected();
}

// A box with one message and one button (caption 19) answering `first` (-1 only closes).
inline void showBox(const char* message, int first = -1) { openNoticeBox("", message, first); }
// A waiting box: one button (caption 42) answering `first`.
inline void showWaitBox(const char* message, int first = -1) { openWaitBox("", message, first); }
// A question: captions 26 and 27 answering `first` and `second` (-1: the second only closes).
inline void showQuestion(const char* message, int first, int second = -1) {
    openQuestionBox("", message, first);
    s_messageBox.setButtonIds(first, second, -1);
}

// A request that did not go out opens no wait box (nothing would answer it): this box says
// why, the connection's own reason when it has one, else that the connection is lost.
inline void showSendRefused(int first) {
    showBox(s_agent.m_disconnectReason[0] ? s_agent.m_disconnectReason : text(kTextConnectionLost), first);
}

}  // namespace modes
