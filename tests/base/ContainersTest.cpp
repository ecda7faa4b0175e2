/*
 * Pins down the behaviour of the two list containers and their iterators. ArrayList is checked for
 * its growth steps, for moving whole records and for leaving pointed-to objects alone. LinkedList
 * is checked around its end position, which can be read and stepped from, and for the found flag
 * that erase and find leave behind for the caller to ask about.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/ArrayList.h"
#include "base/LinkedList.h"

namespace {

// Orders in the manner of qsort. Subtracting the values instead would overflow for operands far
// apart, such as INT_MIN and 1.
int compareInts(const void* a, const void* b)
{
    int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return (x > y) - (x < y);
}

TEST(ArrayList, GrowsInStepsOfFourFromItsFirstCapacity)
{
    ArrayList<int> fromZero(0);
    EXPECT_EQ(fromZero.getCapacity(), 0);
    fromZero.add(1);
    EXPECT_EQ(fromZero.getCapacity(), 4);

    ArrayList<int> list(2);
    // A full list grows by four: the third add takes the capacity from 2 to 6, the seventh from 6
    // to 10.
    const uint16_t expected[] = {2, 2, 6, 6, 6, 6, 10};
    for (int i = 0; i < 7; ++i) {
        list.add(i * 10);
        EXPECT_EQ(list.getCapacity(), expected[i]) << "after add " << i;
    }
    ASSERT_EQ(list.size(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(list.get(i), i * 10);
}

TEST(ArrayList, RemoveKeepsOrderAndIgnoresIndexAtCount)
{
    ArrayList<int> list(0);
    for (int v : {5, 6, 7, 8})
        list.add(v);
    // Index 4 is one past the last of the four elements, and removing there changes nothing.
    list.remove(4);
    EXPECT_EQ(list.size(), 4);
    list.remove(1);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.get(0), 5);
    EXPECT_EQ(list.get(1), 7);
    EXPECT_EQ(list.get(2), 8);
    // Removing an element does not shrink the storage.
    EXPECT_EQ(list.getCapacity(), 4);

    ArrayList<int> one(0);
    one.add(1);
    one.remove(0);
    EXPECT_EQ(one.size(), 0);
    EXPECT_EQ(one.getCapacity(), 4);
}

TEST(ArrayList, SortsAndMovesWholeRecords)
{
    struct Record {
        int key;
        char body[508];
    };
    ArrayList<Record> list(0);
    for (int k : {3, 1, 2}) {
        Record r{};
        r.key = k;
        // The body is filled with a letter that depends on the key, 'b' for 1 up to 'd' for 3. A
        // sort or remove that moved only part of the record would leave a letter that does not fit
        // its key.
        std::memset(r.body, 'a' + k, sizeof r.body);
        list.add(r);
    }
    list.sort(compareInts);  // key is the record's first member
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.get(i).key, i + 1);
        EXPECT_EQ(list.get(i).body[507], 'a' + i + 1);
    }
    list.remove(0);
    EXPECT_EQ(list.get(0).key, 2);
    EXPECT_EQ(list.get(0).body[0], 'c');
}

TEST(ArrayList, NeverDeletesWhatPointersPointTo)
{
    int target = 42;
    {
        ArrayList<int*> list(1);
        // The target lives on the stack, so a list that deleted its pointers would break here.
        // What they point to stays with the caller.
        list.add(&target);
    }
    EXPECT_EQ(target, 42);
}

TEST(ArrayListIterator, WalksAndStartsAtEndOnEmptyList)
{
    ArrayList<int> empty(0);
    ArrayListIterator<int> e(&empty, 0);
    EXPECT_TRUE(e.atEnd());

    ArrayList<int> list(0);
    list.add(1);
    list.add(2);
    ArrayListIterator<int> it(&list, 0);
    int sum = 0;
    for (; !it.atEnd(); it.next())
        sum += it.current();
    EXPECT_EQ(sum, 3);
    it.reset();
    EXPECT_EQ(it.current(), 1);
}

TEST(LinkedList, NewListIsEmptyWithDefaultPayloadAtEnd)
{
    LinkedList<std::string> list;
    EXPECT_TRUE(list.begin() == list.end());
    EXPECT_EQ(list.size(), 0u);
    // Reading at the end position of an empty list is allowed and gives a default-constructed
    // payload.
    EXPECT_EQ(*list.begin(), "");
    auto it = list.end();
    // Stepping on from the end stays at the end.
    ++it;
    EXPECT_TRUE(it == list.end());
}

TEST(LinkedList, EraseFindAndFoundFlag)
{
    LinkedList<int> list;
    for (int v : {1, 2, 3})
        list.pushBack(v);
    list.erase(0);  // equals the sentinels' default payload, but is no element
    EXPECT_FALSE(list.lastFound());
    EXPECT_EQ(list.size(), 3u);
    // Erasing goes by value and not by position: this removes the element 2 and leaves 1 and 3.
    list.erase(2);
    EXPECT_TRUE(list.lastFound());
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(*list.find(3), 3);
    EXPECT_TRUE(list.find(9) == list.end());
    // A failed find clears the flag that the successful erase had set, so the flag must be read
    // before the next search.
    EXPECT_FALSE(list.lastFound());
    list.clear();
    EXPECT_TRUE(list.isEmpty());
    list.pushFront(7);
    EXPECT_EQ(*list.begin(), 7);
}

TEST(LinkedList, AssignmentKeepsOrderAndSelfAssignmentIsNoOp)
{
    LinkedList<int> five, two;
    for (int v = 1; v <= 5; ++v)
        five.pushBack(v);
    two.pushBack(8);
    two.pushBack(9);
    // The old elements 8 and 9 are replaced, not added to.
    two = five;
    ASSERT_EQ(two.size(), 5u);
    int expect = 1;
    for (auto it = two.begin(); it != two.end(); ++it)
        EXPECT_EQ(*it, expect++);
    auto& self = five;
    // An assignment that cleared its target first would empty its own source here.
    five = self;
    EXPECT_EQ(five.size(), 5u);
    LinkedList<int> copy(five);
    EXPECT_EQ(copy.at(4), 5);
}

TEST(LinkedList, AtGrowsWithDefaultsAndInsertAfterNode)
{
    LinkedList<int> list;
    list.pushBack(1);
    // Index 3 lies past the single element, so the list grows to four and the gap at 1 and 2 is
    // filled with 0.
    list.at(3) = 4;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(1), 0);
    EXPECT_EQ(list.at(3), 4);

    LinkedList<int> l2;
    l2.pushBack(1);
    l2.pushBack(3);
    // The new element goes after the given node, so inserting after 1 gives 1, 2, 3. The returned
    // iterator stands on the new element.
    auto it = l2.insert(2, l2.begin());
    EXPECT_EQ(*it, 2);
    EXPECT_EQ(l2.at(1), 2);
    // With the end as the position the element is appended.
    l2.insert(4, l2.end());
    EXPECT_EQ(l2.at(3), 4);
}

}  // namespace
