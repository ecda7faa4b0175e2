// What a slot of a data interface answers while nobody has built it: -1,
// none or false, with a debug line naming the operation. Each MFI data class
// derives from an unbuilt base made from its interface's list; it builds a
// slot by declaring it with override (with a using-declaration of the base's
// name when the slot is one of an overload pair) and defining it.
#pragma once

#include <type_traits>

#include "base/DebugLog.h"

template <typename... T>
inline void unusedArgs(T&&...)
{
}

template <typename R>
R unbuiltAnswer(const char* name)
{
    debugLog(2, "%s is not built", name);
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_same_v<R, bool>)
        return false;
    else if constexpr (std::is_pointer_v<R>)
        return nullptr;
    else if constexpr (std::is_integral_v<R>)
        return static_cast<R>(-1);
    else
        return R();
}

// Defines one unbuilt slot of Class, named after the MFI class Shown.
#define MFI_UNBUILT_SLOT(Class, Shown, R, name, params, args) \
    R Class::name params                                      \
    {                                                         \
        unusedArgs args;                                      \
        return unbuiltAnswer<R>(#Shown "::" #name);           \
    }
