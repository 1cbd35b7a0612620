#pragma once
// A list of heap texts with a length limit: file listings, folder trees and other name
// lists. When an addition makes the count reach the limit, the oldest node leaves.
#include "engine/core/strings.h"

class cSTRLIST {
public:
    static constexpr int kDefaultLimit = 0xffff;
    static constexpr int kInitLimit = 1000;
    static constexpr int kNextIndex = 0xffff;  // addIndexed: number the node by position

    explicit cSTRLIST(int limit = kDefaultLimit);
    ~cSTRLIST();
    cSTRLIST(const cSTRLIST&) = delete;
    cSTRLIST& operator=(const cSTRLIST&) = delete;

    void init();  // limit 1000, emptied
    void setLimitAndClear(int limit);
    // 1 when added, 0 when refused as a duplicate. The text is copied as it stands.
    int add(const char* text, int value = 0, int refuseDuplicates = 0);
    // The older programs' form: the node carries the given index number (kNextIndex =
    // the current count) but is still appended at the end.
    int addIndexed(const char* text, int index, int value = 0);
    int appendList(const cSTRLIST* other);
    int find(const char* text) const;  // case-sensitive; -1 when absent
    cSTRING* getAt(int index) const;
    const char* getTextAt(int index) const;
    int removeAt(int index);
    int remove(const char* text);
    void clear();
    int sort();  // by text, ignoring ASCII case; values go with their texts

    int count() const { return m_iCount; }
    int limit() const { return m_iLimit; }
    int lastIndex() const { return m_iLastIndex; }

private:
    void appendNode(const char* text, int value, int index);
    void unlink(cSTRING* node);
    void renumberFrom(cSTRING* node, int position);

    int m_iLimit;
    int m_iCount = 0;
    cSTRING* m_pHead = nullptr;
    cSTRING* m_pTail = nullptr;
    int m_iLastIndex = 0;
};
