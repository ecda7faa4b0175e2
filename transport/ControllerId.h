// Identities of discovered controllers: the number the command line names a
// controller by, its management family, and the id its library knows it by.
#pragma once

#include <cstdint>

// Families: reached through the RAID controller-access library, or through
// the HBA library (16 is routed there as well but no provider serves it).
constexpr uint32_t CTRL_FAMILY_HOSTLINK = 0;
constexpr uint32_t CTRL_FAMILY_HOSTLINK_IT = 15;
constexpr uint32_t CTRL_FAMILY_HOSTLINK_IT2 = 16;

// 255: not yet numbered by the command side.
constexpr uint8_t CTRL_INDEX_UNASSIGNED = 255;

class ControllerId {
public:
    explicit ControllerId(uint8_t number) : index(number) {}
    virtual ~ControllerId() = 0;

    uint8_t getIndex() const { return index; }
    void setIndex(uint8_t number) { index = number; }
    uint32_t getFamily() const { return family; }
    void setFamily(uint8_t value) { family = value; }

private:
    uint8_t index;
    uint32_t family = CTRL_FAMILY_HOSTLINK;
};

// A controller of the RAID controller-access library.
class HlCtrlId : public ControllerId {
public:
    HlCtrlId(uint32_t libCtrlId, uint8_t number) : ControllerId(number), ctrlId(libCtrlId) {}
    ~HlCtrlId() override = default;

    uint32_t getCtrlId() const { return ctrlId; }

private:
    uint32_t ctrlId;
};

// Adapter states of an HBA.
constexpr uint32_t HBA_STATE_USABLE = 1;

// A controller of the HBA library, with its PCI address and adapter state.
class HlItCtrlId : public ControllerId {
public:
    HlItCtrlId(uint32_t libCtrlId, uint32_t bus, uint8_t device, uint8_t function, uint16_t domain,
               uint32_t adapterState, uint8_t number)
        : ControllerId(number), ctrlId(libCtrlId), bus(bus), device(device), function(function),
          domain(domain), adapterState(adapterState)
    {
    }
    ~HlItCtrlId() override = default;

    uint32_t getCtrlId() const { return ctrlId; }
    uint32_t getBus() const { return bus; }
    uint8_t getDevice() const { return device; }
    uint8_t getFunction() const { return function; }
    uint16_t getDomain() const { return domain; }
    uint32_t getAdapterState() const { return adapterState; }

private:
    uint32_t ctrlId;
    uint32_t bus;
    uint8_t device;
    uint8_t function;
    uint16_t domain;
    uint32_t adapterState;
};
