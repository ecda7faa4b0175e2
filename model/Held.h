// What a model call hands out when it sometimes makes the list or object
// anew and sometimes lends one it keeps: the holder never frees it by hand;
// a new one goes when the holder ends, a lent one stays its keeper's.
#pragma once

#include <utility>

template <typename T>
class Held {
public:
    Held() = default;
    ~Held() { reset(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    Held(Held&& other) noexcept : object(std::exchange(other.object, nullptr)), release(other.release) {}
    Held& operator=(Held&& other) noexcept
    {
        if (this != &other) {
            reset();
            object = std::exchange(other.object, nullptr);
            release = other.release;
        }
        return *this;
    }

    // Kept by whoever lends it, valid as long as the keeper says.
    static Held lent(T* object) { return Held(object, nullptr); }
    // Made for the holder alone.
    static Held made(T* object)
    {
        return Held(object, [](T* o) { delete o; });
    }

    T* get() const { return object; }
    T* operator->() const { return object; }
    T& operator*() const { return *object; }
    explicit operator bool() const { return object != nullptr; }
    // Whether the holder frees it.
    bool owns() const { return object && release; }

    void reset()
    {
        if (object && release)
            release(object);
        object = nullptr;
        release = nullptr;
    }

private:
    Held(T* object, void (*release)(T*)) : object(object), release(release) {}

    T* object = nullptr;
    // Set where the object is made, where its type is whole.
    void (*release)(T*) = nullptr;
};
