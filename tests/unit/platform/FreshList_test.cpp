/*
 * Tests MakeFreshList, which fills a list with a count of default-made elements plus spare room,
 * and AppendToLargeList, which appends while every earlier element keeps its place and value
 * across growths. Element's non-trivial defaults make a skipped default construction visible.
 */
#include "platform/FreshList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Element {
    std::string Text = "default";
    int Number = 7;
};

TEST(MakeFreshList, DefaultMadeElementsWithTheRoomAskedFor) {
    TaskPool pool(3);
    // Runs from an empty list up to a large one. Each asks for 10 slots of room beyond its
    // elements.
    for (size_t count : {size_t{0}, size_t{3}, size_t{50000}}) {
        std::vector<Element> list;
        MakeFreshList(list, count, count + 10, pool);
        ASSERT_EQ(list.size(), count);
        EXPECT_GE(list.capacity(), count + 10);
        for (const Element& element : list) {
            ASSERT_EQ(element.Text, "default");
            ASSERT_EQ(element.Number, 7);
        }
        const Element* first = list.data();
        list.resize(count + 10);
        EXPECT_EQ(list.data(), first) << "appending within the room moved the list";
    }
}

TEST(AppendToLargeList, KeepsEveryElementInOrderAcrossGrowths) {
    std::vector<Element> list;
    // 100000 appends force several growths. Each element carries its index in both fields, so a
    // lost, repeated or reordered element shows.
    for (int i = 0; i < 100000; ++i) AppendToLargeList(list, Element{std::to_string(i), i});
    ASSERT_EQ(list.size(), 100000u);
    for (int i = 0; i < 100000; ++i) {
        ASSERT_EQ(list[i].Text, std::to_string(i));
        ASSERT_EQ(list[i].Number, i);
    }
}

}  // namespace
