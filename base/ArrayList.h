// The program's growable array: 16-bit count and capacity, grows in steps of
// four, never deletes what pointer elements point to.
#pragma once

#include <algorithm>
#include <cstdint>

template <typename T>
class List {
public:
    virtual ~List() = default;
    virtual T get(uint16_t index) = 0;
    virtual void add(T value) = 0;
    virtual void sort(int (*compare)(const void*, const void*)) = 0;
    virtual void remove(uint16_t index) = 0;

    uint16_t getCount() const { return count; }
    uint16_t size() const { return getCount(); }
    T getAt(uint16_t index) { return get(index); }
    void setCapacity(uint16_t c) { capacity = c; }
    uint16_t getCapacity() const { return capacity; }

protected:
    uint16_t count = 0;
    uint16_t capacity = 0;
};

template <typename T>
class ArrayList : public List<T> {
public:
    explicit ArrayList(uint16_t initialCapacity = 0)
    {
        this->capacity = initialCapacity;
        items = initialCapacity ? new T[initialCapacity]() : nullptr;
    }
    ~ArrayList() override { delete[] items; }

    ArrayList(const ArrayList&) = delete;
    ArrayList& operator=(const ArrayList&) = delete;

    // Callers keep the index below the count.
    T get(uint16_t index) override { return items[index]; }
    void set(uint16_t index, T value) { items[index] = value; }

    void add(T value) override
    {
        if (this->count >= this->capacity) {
            if (this->capacity > 0xFFFF - 4)
                return;  // the 16-bit capacity would wrap
            uint16_t newCapacity = static_cast<uint16_t>(this->capacity + 4);
            T* grown = new T[newCapacity]();
            for (uint16_t i = 0; i < this->count; ++i)
                grown[i] = items[i];
            delete[] items;
            items = grown;
            this->setCapacity(newCapacity);
        }
        items[this->count] = value;
        ++this->count;
    }

    // Same contract as the C library's quicksort, but safe for class types.
    void sort(int (*compare)(const void*, const void*)) override
    {
        if (this->count < 2)
            return;
        std::stable_sort(items, items + this->count,
                         [compare](const T& a, const T& b) { return compare(&a, &b) < 0; });
    }

    void remove(uint16_t index) override
    {
        if (index >= this->count)
            return;
        for (uint16_t i = static_cast<uint16_t>(index + 1); i < this->count; ++i)
            items[i - 1] = items[i];
        --this->count;
    }

private:
    T* items = nullptr;
};

template <typename T>
class ArrayListIterator {
public:
    ArrayListIterator(ArrayList<T>* l, uint16_t start = 0) : list(l), position(start) {}
    virtual ~ArrayListIterator() = default;

    void reset() { position = 0; }
    bool atEnd() const { return position >= list->getCount(); }
    void next() { ++position; }
    T current() { return list->get(position); }

private:
    ArrayList<T>* list;
    uint16_t position;
};

// Deletes what the elements point to, then the list; null does nothing.
template <typename T>
void deleteWithElements(ArrayList<T*>* list)
{
    if (!list)
        return;
    for (uint16_t i = 0; i < list->getCount(); ++i)
        delete list->get(i);
    delete list;
}
