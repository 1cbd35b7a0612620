/*
 * Keeps texts in a doubly linked list between two empty sentinel nodes, so linking and unlinking
 * need no special case at either end. The sentinels are created by the first append and deleted by
 * clear, and a null m_pHead therefore means an empty list. Additions go through appendNode, which
 * also enforces the limit by dropping the oldest node. Positions are found by walking from the
 * head.
 */
#include "engine/core/strlist.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

cSTRLIST::cSTRLIST(int limit) : m_iLimit(limit) {}

cSTRLIST::~cSTRLIST() { clear(); }

void cSTRLIST::init() { setLimitAndClear(kInitLimit); }

void cSTRLIST::setLimitAndClear(int limit) {
    m_iLimit = limit;
    clear();
}

// For nodes between the sentinels only, as both neighbours must exist. The count and the index
// numbers are left to the caller.
void cSTRLIST::unlink(cSTRING* node) {
    node->m_pPrev->m_pNext = node->m_pNext;
    node->m_pNext->m_pPrev = node->m_pPrev;
    delete node;  // the list was its only owner
}

void cSTRLIST::renumberFrom(cSTRING* node, int position) {
    for (; node != nullptr && node != m_pTail; node = node->m_pNext) node->m_iIndex = position++;
}

void cSTRLIST::appendNode(const char* text, int value, int index) {
    if (m_pHead == nullptr) {
        m_pHead = new cSTRING();
        m_pTail = new cSTRING();
        m_pHead->m_pNext = m_pTail;
        m_pTail->m_pPrev = m_pHead;
    }
    // The text is copied before the limit is applied below, so it may point into the node that is
    // about to leave.
    cSTRING* node = new cSTRING(text ? text : "");
    node->m_iValue = value;
    // The count has not been raised yet, so it equals the new node's zero-based position.
    node->m_iIndex = index == kNextIndex ? m_iCount : index;
    node->m_pPrev = m_pTail->m_pPrev;
    node->m_pNext = m_pTail;
    m_pTail->m_pPrev->m_pNext = node;
    m_pTail->m_pPrev = node;
    ++m_iCount;
    // A list therefore settles at one node below its limit. With limit 3, adding "c" to "a", "b"
    // raises the count to 3, "a" leaves, and "b", "c" are renumbered 0 and 1. That renumbering
    // also replaces numbers given through addIndexed.
    if (m_iCount >= m_iLimit && m_iCount > 0) {
        unlink(m_pHead->m_pNext);
        --m_iCount;
        renumberFrom(m_pHead->m_pNext, 0);
    }
    m_iLastIndex = m_iCount - 1;
}

int cSTRLIST::add(const char* text, int value, int refuseDuplicates) {
    if (refuseDuplicates && find(text) != -1) return 0;
    appendNode(text, value, kNextIndex);
    return 1;
}

int cSTRLIST::addIndexed(const char* text, int index, int value) {
    appendNode(text, value, index);
    return 1;
}

int cSTRLIST::appendList(const cSTRLIST* other) {
    if (other == nullptr) return 0;
    // Snapshot first: appending a list to itself must not chase its own new nodes.
    std::vector<std::string> texts;
    for (int i = 0; i < other->m_iCount; ++i) {
        const char* t = other->getTextAt(i);
        texts.emplace_back(t ? t : "");
    }
    // Only the texts are carried over: the new nodes get value 0, and the limit may push out older
    // ones meanwhile.
    for (const std::string& t : texts) appendNode(t.c_str(), 0, kNextIndex);
    return 1;
}

int cSTRLIST::find(const char* text) const {
    if (m_pHead == nullptr) return -1;
    const char* wanted = text ? text : "";
    int index = 0;
    for (cSTRING* node = m_pHead->m_pNext; node != m_pTail; node = node->m_pNext, ++index) {
        if (strcmp(node->m_pText ? node->m_pText : "", wanted) == 0) return index;
    }
    return -1;
}

cSTRING* cSTRLIST::getAt(int index) const {
    if (m_pHead == nullptr || index < 0 || index >= m_iCount) return nullptr;
    cSTRING* node = m_pHead->m_pNext;
    for (int i = 0; i < index && node != m_pTail; ++i) node = node->m_pNext;
    return node == m_pTail ? nullptr : node;
}

const char* cSTRLIST::getTextAt(int index) const {
    cSTRING* node = getAt(index);
    return node ? node->m_pText : nullptr;
}

int cSTRLIST::removeAt(int index) {
    cSTRING* node = getAt(index);
    if (node == nullptr) return 0;
    // Taken before unlink deletes the node. When it is the tail sentinel, renumberFrom has nothing
    // to do.
    cSTRING* next = node->m_pNext;
    unlink(node);
    --m_iCount;
    renumberFrom(next, index);
    return 1;
}

// Removes the first match; an absent text gives index -1, which removeAt answers with 0.
int cSTRLIST::remove(const char* text) { return removeAt(find(text)); }

void cSTRLIST::clear() {
    // Starting at m_pHead rather than at the first text frees the sentinels too.
    cSTRING* node = m_pHead;
    while (node != nullptr) {
        cSTRING* next = node->m_pNext;
        delete node;
        node = next;
    }
    m_pHead = m_pTail = nullptr;
    m_iCount = 0;
    m_iLastIndex = 0;
}

// Copies texts and values out, empties the list and appends them again in order, which gives the
// nodes new numbers and makes earlier node pointers invalid. The count was already below the
// limit, so nothing is dropped on the way back.
int cSTRLIST::sort() {
    struct Entry {
        std::string text;
        int value;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(m_iCount));
    for (int i = 0; i < m_iCount; ++i) {
        cSTRING* node = getAt(i);
        entries.push_back({node->m_pText ? node->m_pText : "", node->m_iValue});
    }
    // The stable sort keeps texts that differ only in ASCII case, such as "Map" and "map", in
    // their previous order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return compareTextNoCase(a.text.c_str(), b.text.c_str()) < 0;
    });
    clear();
    for (const Entry& e : entries) appendNode(e.text.c_str(), e.value, kNextIndex);
    return 1;
}
