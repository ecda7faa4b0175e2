/*
 * Keeps creators in lists and makes objects by asking them in turn until one returns non-null.
 * Model objects have one list per element type, RAID data objects a single list.
 * RmDataCreatorRegistration objects only queue their function; registerRaidElementCreators later
 * moves the queue into the factory, after the built-in element creators are in place. That call
 * has to come before the first create, or the lists are still empty.
 */
#include "model/RaidElementFactory.h"

#include <vector>

#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/PhysicalDevice.h"
#include "model/Span.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"

RaidElementFactory* RaidElementFactory::instance()
{
    static RaidElementFactory factory;
    return &factory;
}

RaidElementFactory::~RaidElementFactory()
{
    for (auto* list : lists)
        delete list;
}

void RaidElementFactory::addCreator(int type, const RaidElementCreator& creator)
{
    // The type is narrowed to 8 bits before the range check, so -1 becomes 255 and is refused just
    // as 16 is.
    uint8_t index = static_cast<uint8_t>(type);
    if (index >= kTypes)
        return;
    // Lists are made on demand; a null entry means that the type has no creator, which create
    // tests for.
    if (!lists[index])
        lists[index] = new ArrayList<RaidElementCreator>(4);
    lists[index]->add(creator);
}

RaidElement* RaidElementFactory::create(int type, RaidElementData* data, Controller* controller)
{
    uint8_t index = static_cast<uint8_t>(type);
    if (index >= kTypes || !lists[index])
        return nullptr;
    for (uint32_t i = 0; i < lists[index]->getCount(); ++i) {
        RaidElementCreator creator = lists[index]->get(static_cast<uint16_t>(i));
        if (creator.isEmpty())
            continue;
        // Every creator gets the same data, so one that returns null must not have deleted or kept
        // it. With null data, for instance, PhysicalDevice::create returns null and the search
        // goes on to the end of the list.
        if (RaidElement* made = creator(data, controller))
            return made;
    }
    return nullptr;
}

RmDataFactory* RmDataFactory::instance()
{
    static RmDataFactory factory;
    return &factory;
}

RmData* RmDataFactory::create(Controller* controller)
{
    for (uint32_t i = 0; i < creators->getCount(); ++i) {
        RmDataCreator creator = creators->get(static_cast<uint16_t>(i));
        if (creator.isEmpty())
            continue;
        if (RmData* made = creator(controller))
            return made;
    }
    return nullptr;
}

void RmDataFactory::addCreatorFirst(const RmDataCreator& creator)
{
    // Builds a second list and swaps it in, so the old order survives behind the new creator: A, B
    // becomes new, A, B. The old list is deleted only after its entries are copied.
    auto* list = new ArrayList<RmDataCreator>(static_cast<uint16_t>(creators->getCount() + 1));
    list->add(creator);
    for (uint32_t i = 0; i < creators->getCount(); ++i)
        list->add(creators->get(static_cast<uint16_t>(i)));
    delete creators;
    creators = list;
}

namespace {

std::vector<RmData* (*)(Controller*)>& pendingRmDataCreators()
{
    // Being local to the function, the queue is constructed on first use, so registration objects
    // with static lifetime in other source files can add to it whatever their initialization
    // order.
    static std::vector<RmData* (*)(Controller*)> pending;
    return pending;
}

}  // namespace

RmDataCreatorRegistration::RmDataCreatorRegistration(RmData* (*create)(Controller*))
{
    // Only queues the function; a registration object made after the queue was moved into the
    // factory has no effect on it.
    pendingRmDataCreators().push_back(create);
}

void registerRaidElementCreators()
{
    RaidElementFactory* elements = RaidElementFactory::instance();
    if (!elements)
        return;
    elements->addCreator(kAdapterElement, RaidElementCreator(&Adapter::create));
    elements->addCreator(kPhysicalDeviceElement, RaidElementCreator(&PhysicalDevice::create));
    elements->addCreator(kVirtualDiskElement, RaidElementCreator(&VirtualDisk::create));
    elements->addCreator(kArrayElement, RaidElementCreator(&ArrayHmg::create));
    elements->addCreator(kDiskGroupElement, RaidElementCreator(&DiskGroup::create));
    elements->addCreator(kSpareElement, RaidElementCreator(&Spare::create));
    elements->addCreator(kSpanElement, RaidElementCreator(&Span::create));
    RmDataFactory* rmData = RmDataFactory::instance();
    if (!rmData)
        return;
    // Appending keeps creators added earlier in front. The queue is not emptied, so a second run
    // would add every entry again; RaidManager::getInstance prevents that with its registered
    // flag.
    for (auto create : pendingRmDataCreators())
        rmData->addCreator(RmDataCreator(create));
}
