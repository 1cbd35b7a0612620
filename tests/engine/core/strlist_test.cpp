/*
 * Exercises a linked list of texts that carry a value and an index, with a limit on its length.
 * Adding a text can push out the oldest one, and removing renumbers the nodes that stay, so the
 * tests compare both the order of the texts and the stored indexes. The two helpers below read
 * these out by position.
 */
#include "engine/core/strlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> texts(const cSTRLIST& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) out.emplace_back(list.getTextAt(i));
    return out;
}

std::vector<int> indexes(const cSTRLIST& list) {
    std::vector<int> out;
    // Reads the number stored in the node, which can differ from its position i after an explicit
    // numbering.
    for (int i = 0; i < list.count(); ++i) out.push_back(list.getAt(i)->m_iIndex);
    return out;
}

TEST(StringList, LimitDropsTheOldestAndDuplicatesCanBeRefused) {
    cSTRLIST list(3);
    EXPECT_EQ(list.add("a"), 1);
    EXPECT_EQ(list.add("b"), 1);
    EXPECT_EQ(list.add("c"), 1);
    // Reaching the limit already drops the oldest text, so a limit of 3 leaves two texts.
    EXPECT_EQ(texts(list), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.lastIndex(), 1);
    EXPECT_EQ(list.add("b", 0, 1), 0);
    EXPECT_EQ(list.count(), 2);
    // The third argument 0 allows the duplicate. The list reaches three again and the older b
    // goes, which leaves c and b.
    EXPECT_EQ(list.add("b", 0, 0), 1);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"c", "b"}));
}

TEST(StringList, EmptyListAndIndexesOutsideTheList) {
    cSTRLIST list;
    EXPECT_EQ(list.limit(), 0xffff);
    EXPECT_EQ(list.find("x"), -1);
    EXPECT_EQ(list.getAt(0), nullptr);
    EXPECT_EQ(list.removeAt(0), 0);
    list.add("one", 5);
    EXPECT_EQ(list.getAt(-1), nullptr);
    EXPECT_EQ(list.getAt(list.count()), nullptr);
    EXPECT_EQ(list.getTextAt(1), nullptr);
    EXPECT_EQ(list.getAt(0)->m_iValue, 5);
}

TEST(StringList, FindIsCaseSensitiveSortIsNot) {
    cSTRLIST list;
    list.add("b", 1);
    list.add("A", 2);
    list.add("c", 3);
    EXPECT_EQ(list.find("a"), -1);
    EXPECT_EQ(list.find("A"), 1);
    EXPECT_EQ(list.sort(), 1);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"A", "b", "c"}));
    // The value moves with its text: A was added second with 2 and now stands first.
    EXPECT_EQ(list.getAt(0)->m_iValue, 2);
    EXPECT_EQ(list.getAt(1)->m_iValue, 1);
}

TEST(StringList, SortKeepsLongTextsWhole) {
    cSTRLIST list;
    const std::string longText = "z" + std::string(200, 'y');
    list.add(longText.c_str());
    list.add("a");
    list.sort();
    EXPECT_EQ(texts(list), (std::vector<std::string>{"a", longText}));
}

TEST(StringList, RemovingUnlinksAndRenumbers) {
    cSTRLIST list;
    for (const char* t : {"a", "b", "c", "d"}) list.add(t);
    EXPECT_EQ(indexes(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list.removeAt(1), 1);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(indexes(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list.lastIndex(), 3);  // only additions update it
    EXPECT_EQ(list.remove("d"), 1);
    EXPECT_EQ(list.remove("zz"), 0);
    EXPECT_EQ(texts(list), (std::vector<std::string>{"a", "c"}));
}

TEST(StringList, OlderProgramsNumberNodesExplicitly) {
    cSTRLIST list(3);
    list.addIndexed("a", 40);
    list.addIndexed("b", cSTRLIST::kNextIndex);
    // kNextIndex gives the node its position in the list, 1, and does not continue from 40.
    EXPECT_EQ(indexes(list), (std::vector<int>{40, 1}));
    list.addIndexed("c", 7);  // reaches the limit: the oldest goes
    EXPECT_EQ(texts(list), (std::vector<std::string>{"b", "c"}));
    // Dropping the oldest renumbers the rest from 0, so the explicit 7 is replaced by 1.
    EXPECT_EQ(indexes(list), (std::vector<int>{0, 1}));
}

TEST(StringList, InitClearAndAppend) {
    cSTRLIST list(5);
    list.add("x");
    list.init();
    // The limit of 5 from the constructor does not survive init, which sets 1000, unlike the
    // default constructor's 0xffff.
    EXPECT_EQ(list.limit(), 1000);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.find("x"), -1);
    list.add("p");
    list.add("q");
    // The list grows while it is being read, so the copying has to end after the two original
    // texts or it would never finish.
    EXPECT_EQ(list.appendList(&list), 1);  // onto itself: each text once more
    EXPECT_EQ(texts(list), (std::vector<std::string>{"p", "q", "p", "q"}));
    EXPECT_EQ(list.appendList(nullptr), 0);
    list.setLimitAndClear(2);
    EXPECT_EQ(list.limit(), 2);
    EXPECT_EQ(list.lastIndex(), 0);
    list.add(nullptr);
    EXPECT_EQ(list.find(""), 0);  // a null text is an empty text
}

}  // namespace
