/*
 * Keeps the process-wide table of managers, keyed by controller pointer. The first getInstance
 * registers the creators; each call then searches the table and, on a miss, has RmDataFactory make
 * the data object and wraps it in a SnapShotRaidManager. releaseAll empties the table but leaves
 * the creators registered.
 */
#include "model/RaidManager.h"

#include "base/DebugLog.h"
#include "model/RaidElementFactory.h"
#include "model/RmData.h"
#include "model/SnapShotRaidManager.h"

namespace {

struct ManagerTable {
    RaidManager* entries[RaidManager::kMaxManagers] = {};
    uint8_t count = 0;
    bool registered = false;
};

ManagerTable& table()
{
    static ManagerTable t;
    return t;
}

}  // namespace

RaidManager::~RaidManager() { delete data; }

RaidManager* RaidManager::getInstance(Controller* controller)
{
    ManagerTable& t = table();
    if (!t.registered) {
        for (auto& entry : t.entries)
            entry = nullptr;
        registerRaidElementCreators();
        t.registered = true;
    }
    for (int i = 0; i < t.count; ++i)
        if (t.entries[i] && t.entries[i]->getController() == controller)
            return t.entries[i];
    // Tested before the data object is made, so a full table leaves nothing to free.
    if (t.count >= kMaxManagers)
        return nullptr;
    debugLog(4, "initializing the RaidManager Instance ");
    RmDataFactory* factory = RmDataFactory::instance();
    RmData* rmData = factory ? factory->create(controller) : nullptr;
    // Nothing is stored on failure, so a later call for the same controller tries again.
    if (!rmData)
        return nullptr;
    RaidManager* manager = new SnapShotRaidManager(rmData, controller);
    t.entries[t.count++] = manager;
    return manager;
}

void RaidManager::releaseAll()
{
    ManagerTable& t = table();
    for (auto& entry : t.entries) {
        delete entry;
        entry = nullptr;
    }
    // registered stays true, so the next getInstance fills the table from entry 0 without adding
    // the creators twice. Manager pointers handed out earlier are invalid from here on.
    t.count = 0;
}
