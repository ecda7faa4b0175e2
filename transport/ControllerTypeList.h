// The type codes of a controller's class chain, root first.
#pragma once

#include <cstdint>

class ControllerTypeList {
public:
    explicit ControllerTypeList(uint16_t capacity);
    virtual ~ControllerTypeList();

    ControllerTypeList(const ControllerTypeList&) = delete;
    ControllerTypeList& operator=(const ControllerTypeList&) = delete;

    // A code appended to a full list is dropped.
    void add(uint16_t code);
    uint16_t getCount() const { return count; }
    // 255 (no type) at or beyond the count.
    uint16_t get(uint16_t index) const;

private:
    uint16_t capacity;
    uint16_t count = 0;
    uint16_t* items;
};
