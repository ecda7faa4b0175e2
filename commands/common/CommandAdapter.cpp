/*
 * Asks the manager for its adapter first and runs initialize only when that yields none, then asks
 * once more; *manager stays set even when the refresh fails.
 */
#include "commands/common/CommandAdapter.h"

#include "model/RaidManager.h"

int commandAdapter(Controller* controller, RaidManager** manager, Adapter** adapter)
{
    *adapter = nullptr;
    *manager = RaidManager::getInstance(controller);
    if (!*manager)
        return -1;
    if ((*manager)->getAdapter(adapter) == 0 && *adapter)
        return 0;
    int rc = (*manager)->initialize();
    if (rc != 0)
        return rc;
    return (*manager)->getAdapter(adapter) == 0 && *adapter ? 0 : -1;
}
