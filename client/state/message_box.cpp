#include "client/state/message_box.h"

#include <cstdio>

CMessageBox s_messageBox;

void CMessageBox::open(const char* title, const char* text) {
    std::snprintf(m_title, sizeof m_title, "%s", title ? title : "");
    std::snprintf(m_text, sizeof m_text, "%s", text ? text : "");
    m_bActive = 1;
    m_bModeHold = 1;
    m_iResult = 0;
}

void CMessageBox::setButtonIds(int first, int second, int third) {
    m_buttonIds[0] = first;
    m_buttonIds[1] = second;
    m_buttonIds[2] = third;
}

void CMessageBox::update(int, int, const unsigned char*, int, int, int) {}

void CMessageBox::close() {
    m_bActive = 0;
    m_bModeHold = 0;
}

void CMessageBox::draw() {}

void resetMessageBox() { s_messageBox = CMessageBox{}; }
