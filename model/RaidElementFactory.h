// The factories that make model objects and RAID data objects by creator
// lists, filled once per process by registerRaidElementCreators on the first
// RaidManager::getInstance.
#pragma once

#include <cstdint>

#include "base/ArrayList.h"
#include "base/CBFunctor.h"

class Controller;
class RaidElement;
class RaidElementData;
class RmData;

// Element types of RaidElementFactory.
enum RaidElementType : uint8_t {
    kAdapterElement = 0,
    kPhysicalDeviceElement = 1,
    kVirtualDiskElement = 2,
    kArrayElement = 3,
    kDiskGroupElement = 4,
    kSpareElement = 5,
    kSpanElement = 6,
};

using RaidElementCreator = CBFunctor2wRet<RaidElementData*, Controller*, RaidElement*>;
using RmDataCreator = CBFunctor1wRet<Controller*, RmData*>;

class RaidElementFactory {
public:
    static constexpr int kTypes = 16;
    static RaidElementFactory* instance();

    virtual void addCreator(int type, const RaidElementCreator& creator);
    // The first creator that makes an object wins; the caller then owns it
    // and it owns data. With none, data stays the caller's.
    virtual RaidElement* create(int type, RaidElementData* data, Controller* controller);
    virtual ~RaidElementFactory();

private:
    ArrayList<RaidElementCreator>* lists[kTypes] = {};
};

class RmDataFactory {
public:
    static RmDataFactory* instance();

    virtual RmData* create(Controller* controller);
    virtual ~RmDataFactory() { delete creators; }
    void addCreator(const RmDataCreator& creator) { creators->add(creator); }
    // Puts a creator before the others, as a test's stand-in must be.
    void addCreatorFirst(const RmDataCreator& creator);

private:
    ArrayList<RmDataCreator>* creators = new ArrayList<RmDataCreator>(4);
};

void registerRaidElementCreators();

// Puts an RmData creator into the factory at step four of the registration,
// after anything a test added before the first getInstance. The MFI layer
// holds one of these for its RmData class.
class RmDataCreatorRegistration {
public:
    explicit RmDataCreatorRegistration(RmData* (*create)(Controller*));
    virtual ~RmDataCreatorRegistration() = default;
};
