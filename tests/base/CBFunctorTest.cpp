/*
 * Checks that functors built from a plain function, or from an object and a member function, call
 * their target and still do so after being copied. Equality is tested along with the calls,
 * because it has to tell apart functors that differ only in the function, the object or the kind
 * of target.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/CBFunctor.h"

namespace {

// The destructor has to be virtual, because a test deletes a Derived through a Base pointer.
struct Base {
    virtual ~Base() = default;
    virtual int id() const { return 1; }
};
struct Derived : Base {
    int id() const override { return 2; }
};

// Returns Derived* while the functors that hold it return Base*, so the functor converts the
// result. Kind 7 gives a new object that the caller must delete, any other kind gives null.
Derived* makeDerived(unsigned short kind) { return kind == 7 ? new Derived : nullptr; }
Base* makeBase(unsigned short) { return new Base; }
int add(int a, int b) { return a + b; }
int mul(int a, int b) { return a * b; }

struct Counter {
    int base = 0;
    int plus(int v) { return base + v; }
    int times(int v) const { return base * v; }
    int sum(int a, int b) { return base + a + b; }
};

TEST(CBFunctor, PlainFunctionsCompareByAddressAndCallThroughACopy)
{
    CBFunctor1wRet<unsigned short, Base*> a(&makeDerived), b(&makeDerived), c(&makeBase);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);

    CBFunctor1wRet<unsigned short, Base*> copy = a;
    EXPECT_TRUE(copy == a);
    Base* made = copy(7);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->id(), 2);
    delete made;
    EXPECT_EQ(copy(3), nullptr);

    CBFunctor2wRet<int, int, int> plus(&add), times(&mul);
    EXPECT_EQ(plus(3, 4), 7);
    EXPECT_EQ(times(3, 4), 12);
    EXPECT_TRUE(plus != times);
}

TEST(CBFunctor, EmptyFunctorsAreEqualAndDifferFromEveryTarget)
{
    CBFunctor1wRet<unsigned short, Base*> empty, other;
    EXPECT_TRUE(empty == other);
    EXPECT_TRUE(empty.isEmpty());
    using Creator = CBFunctor1wRet<unsigned short, Base*>;
    // The alias keeps the comma of the template arguments out of the macro call, where the
    // preprocessor would split on it.
    EXPECT_FALSE(Creator(&makeBase).isEmpty());

    Counter counter;
    CBFunctor1wRet<int, int> bound(&counter, &Counter::plus);
    EXPECT_FALSE(bound.isEmpty());
    using IntFunctor = CBFunctor1wRet<int, int>;
    EXPECT_FALSE(bound == IntFunctor());
}

TEST(CBFunctor, BoundMembersCompareByObjectAndMember)
{
    Counter one{10}, two{10};
    CBFunctor1wRet<int, int> onePlus(&one, &Counter::plus), onePlusAgain(&one, &Counter::plus);
    CBFunctor1wRet<int, int> twoPlus(&two, &Counter::plus), oneTimes(&one, &Counter::times);

    EXPECT_TRUE(onePlus == onePlusAgain);
    // Both counters hold 10, so only the address of the object can tell these two apart.
    EXPECT_FALSE(onePlus == twoPlus);
    EXPECT_FALSE(onePlus == oneTimes);
    EXPECT_EQ(onePlus(5), 15);
    EXPECT_EQ(oneTimes(5), 50);

    CBFunctor1wRet<int, int> copy = oneTimes;
    EXPECT_TRUE(copy == oneTimes);
    one.base = 3;
    // The functor keeps the object's address and no copy of it: with base now 3 the call gives 3 *
    // 5 = 15, not 50. The object must outlive the functors bound to it.
    EXPECT_EQ(copy(5), 15);

    CBFunctor2wRet<int, int, int> sum(&one, &Counter::sum);
    EXPECT_EQ(sum(1, 2), 6);
}

int plainInt(int v) { return v; }

TEST(CBFunctor, BoundMemberNeverEqualsPlainFunctionWithTheSameLeadingBytes)
{
    Counter counter;
    CBFunctor1wRet<int, int> bound(&counter, &Counter::plus);
    CBFunctor1wRet<int, int> plain(&plainInt);
    // Force the plain functor's address bytes to match the bound one's first 8.
    CBFunctor1wRet<int, int> forged = plain;
    std::memcpy(const_cast<unsigned char*>(forged.getTarget()), bound.getTarget(), 8);
    // Equal leading bytes must not be enough, so the kind of target has to count from either side.
    // The forged functor is only compared; its stored address is no longer that of plainInt, so it
    // must not be called.
    EXPECT_FALSE(bound == forged);
    EXPECT_FALSE(forged == bound);
}

}  // namespace
