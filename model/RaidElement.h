// The base of every model object and of every data object behind one, and
// the ids that say which firmware object a data object stands for.
#pragma once

#include <cstdint>

class Controller;
class ControllerId;

class RaidElementId {
public:
    virtual ~RaidElementId() = 0;
};

class PhysicalDeviceId : public RaidElementId {
public:
    ~PhysicalDeviceId() override = 0;
};

// A virtual drive's id; keeps the low 8 bits of the target id (255: none).
class VdId : public RaidElementId {
public:
    explicit VdId(uint8_t number) : number(number) {}
    ~VdId() override = default;
    virtual uint16_t getTargetId() = 0;
    virtual bool isEqual(VdId* other) = 0;

    uint8_t getNumber() const { return number; }
    void setNumber(uint8_t n) { number = n; }

private:
    uint8_t number;
};

class ArrayId : public RaidElementId {
public:
    ~ArrayId() override = 0;
};

// Owns its id; the controller and its id are borrowed.
class RaidElementData {
public:
    RaidElementData(Controller* controller, RaidElementId* id);
    virtual ~RaidElementData() = 0;

    RaidElementData(const RaidElementData&) = delete;
    RaidElementData& operator=(const RaidElementData&) = delete;

    RaidElementId* getId() const { return id; }
    Controller* getController() const { return controller; }
    ControllerId* getControllerId() const { return controllerId; }

protected:
    Controller* controller;
    ControllerId* controllerId;
    RaidElementId* id;
};

// Owns its data object.
class RaidElement {
public:
    RaidElement(RaidElementData* data, Controller* controller) : controller(controller), data(data) {}
    virtual ~RaidElement() { delete data; }

    RaidElement(const RaidElement&) = delete;
    RaidElement& operator=(const RaidElement&) = delete;

    RaidElementId* getId() const { return data ? data->getId() : nullptr; }
    Controller* getController() const { return controller; }
    RaidElementData* getData() const { return data; }

protected:
    Controller* controller;
    RaidElementData* data;
};
