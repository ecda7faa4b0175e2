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

// The call shape shared by both arities: takes Ps..., returns RT.
template <typename RT, typename... Ps>
class CBFunctorCall : public CBFunctorBase {
public:
    CBFunctorCall() = default;

    // Any function whose arguments and result convert to Ps and RT, so a
    // creator returning its own class can be stored under a base result.
    template <typename R, typename... As>
    requires(sizeof...(As) == sizeof...(Ps)) CBFunctorCall(R (*fn)(As...))
        : CBFunctorBase(nullptr, fn), thunk(&plainThunk<R (*)(As...)>)
    {
    }

    template <typename Obj, typename MemFn>
    requires std::is_member_function_pointer_v<MemFn> CBFunctorCall(Obj* object, MemFn fn)
        : CBFunctorBase(const_cast<std::remove_const_t<Obj>*>(object), fn), thunk(&memberThunk<Obj, MemFn>)
    {
    }

    RT operator()(Ps... ps) const { return thunk ? thunk(*this, ps...) : RT(); }

private:
    using Thunk = RT (*)(const CBFunctorBase&, Ps...);

    template <typename Fn>
    static RT plainThunk(const CBFunctorBase& f, Ps... ps)
    {
        return static_cast<const CBFunctorCall&>(f).template targetAs<Fn>()(ps...);
    }

    template <typename Obj, typename MemFn>
    static RT memberThunk(const CBFunctorBase& f, Ps... ps)
    {
        auto& self = static_cast<const CBFunctorCall&>(f);
        Obj* object = static_cast<Obj*>(self.callee);
        // g++ sees the virtual-call branch of a non-virtual member pointer
        // as reading past a class without a vtable.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
        return (object->*self.template targetAs<MemFn>())(ps...);
#pragma GCC diagnostic pop
    }

    Thunk thunk = nullptr;
};

// Takes one P1, returns RT.
template <typename P1, typename RT>
class CBFunctor1wRet : public CBFunctorCall<RT, P1> {
public:
    using CBFunctorCall<RT, P1>::CBFunctorCall;
};

// Takes P1 and P2, returns RT.
template <typename P1, typename P2, typename RT>
class CBFunctor2wRet : public CBFunctorCall<RT, P1, P2> {
public:
    using CBFunctorCall<RT, P1, P2>::CBFunctorCall;
};
