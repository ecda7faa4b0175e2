// The program's callback functors: small copyable values that call a plain
// function or a member function bound to an object. Registries and factories
// keep their creators in them and test a slot by comparing with the empty one.
#pragma once

#include <cstring>
#include <type_traits>

class CBFunctorBase {
public:
    // Same callee and same target bytes for bound members; no callee on
    // either side and the same function address for plain functions.
    bool operator==(const CBFunctorBase& other) const
    {
        if (callee)
            return other.callee == callee && std::memcmp(target, other.target, sizeof target) == 0;
        return !other.callee && std::memcmp(target, other.target, sizeof(void (*)())) == 0;
    }
    bool operator!=(const CBFunctorBase& other) const { return !(*this == other); }

    bool isEmpty() const { return *this == CBFunctorBase(); }

    void* getCallee() const { return callee; }
    const unsigned char* getTarget() const { return target; }

protected:
    CBFunctorBase() = default;

    template <typename Fn>
    CBFunctorBase(void* object, const Fn& fn) : callee(object)
    {
        static_assert(sizeof(Fn) <= sizeof target, "callback target does not fit");
        static_assert(std::is_trivially_copyable_v<Fn>);
        std::memcpy(target, &fn, sizeof(Fn));
    }

    template <typename Fn>
    Fn targetAs() const
    {
        Fn fn;
        std::memcpy(&fn, target, sizeof(Fn));
        return fn;
    }

    void* callee = nullptr;
    // A member-function pointer is kept byte for byte, zero-padded.
    unsigned char target[16] = {};
};

// Takes one P1, returns RT.
template <typename P1, typename RT>
class CBFunctor1wRet : public CBFunctorBase {
public:
    CBFunctor1wRet() = default;

    // Any function whose argument and result convert to P1 and RT, so a
    // creator returning its own class can be stored under a base result.
    template <typename R, typename A>
    CBFunctor1wRet(R (*fn)(A)) : CBFunctorBase(nullptr, fn), thunk(&plainThunk<R (*)(A)>)
    {
    }

    template <typename Obj, typename MemFn,
              typename = std::enable_if_t<std::is_member_function_pointer_v<MemFn>>>
    CBFunctor1wRet(Obj* object, MemFn fn)
        : CBFunctorBase(const_cast<std::remove_const_t<Obj>*>(object), fn),
          thunk(&memberThunk<Obj, MemFn>)
    {
    }

    RT operator()(P1 p1) const { return thunk ? thunk(*this, p1) : RT(); }

private:
    using Thunk = RT (*)(const CBFunctorBase&, P1);

    template <typename Fn>
    static RT plainThunk(const CBFunctorBase& f, P1 p1)
    {
        return static_cast<const CBFunctor1wRet&>(f).template targetAs<Fn>()(p1);
    }

    template <typename Obj, typename MemFn>
    static RT memberThunk(const CBFunctorBase& f, P1 p1)
    {
        auto& self = static_cast<const CBFunctor1wRet&>(f);
        Obj* object = static_cast<Obj*>(self.callee);
        // g++ sees the virtual-call branch of a non-virtual member pointer
        // as reading past a class without a vtable.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
        return (object->*self.template targetAs<MemFn>())(p1);
#pragma GCC diagnostic pop
    }

    Thunk thunk = nullptr;
};

// Takes P1 and P2, returns RT.
template <typename P1, typename P2, typename RT>
class CBFunctor2wRet : public CBFunctorBase {
public:
    CBFunctor2wRet() = default;

    template <typename R, typename A, typename B>
    CBFunctor2wRet(R (*fn)(A, B)) : CBFunctorBase(nullptr, fn), thunk(&plainThunk<R (*)(A, B)>)
    {
    }

    template <typename Obj, typename MemFn,
              typename = std::enable_if_t<std::is_member_function_pointer_v<MemFn>>>
    CBFunctor2wRet(Obj* object, MemFn fn)
        : CBFunctorBase(const_cast<std::remove_const_t<Obj>*>(object), fn),
          thunk(&memberThunk<Obj, MemFn>)
    {
    }

    RT operator()(P1 p1, P2 p2) const { return thunk ? thunk(*this, p1, p2) : RT(); }

private:
    using Thunk = RT (*)(const CBFunctorBase&, P1, P2);

    template <typename Fn>
    static RT plainThunk(const CBFunctorBase& f, P1 p1, P2 p2)
    {
        return static_cast<const CBFunctor2wRet&>(f).template targetAs<Fn>()(p1, p2);
    }

    template <typename Obj, typename MemFn>
    static RT memberThunk(const CBFunctorBase& f, P1 p1, P2 p2)
    {
        auto& self = static_cast<const CBFunctor2wRet&>(f);
        Obj* object = static_cast<Obj*>(self.callee);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
        return (object->*self.template targetAs<MemFn>())(p1, p2);
#pragma GCC diagnostic pop
    }

    Thunk thunk = nullptr;
};
