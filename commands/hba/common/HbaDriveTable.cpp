#include "commands/hba/common/HbaDriveTable.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "commands/hba/common/ITUtils.h"
#include "records/mfi/ZrLists.h"

std::vector<HbaDriveEntry> sortedDriveTable(const uint8_t* list)
{
    uint32_t count = 0;
    std::memcpy(&count, list + offsetof(ZR_PD_LIST, count), sizeof count);
    count = std::min(count, ITUtils::kPdListEntries);
    std::vector<HbaDriveEntry> table;
    for (uint32_t i = 0; i < count; ++i) {
        ZR_PD_ADDRESS entry;
        std::memcpy(&entry, list + sizeof(ZR_PD_LIST) + i * sizeof entry, sizeof entry);
        table.push_back({entry.enclDeviceId, entry.slotNumber, entry.deviceId, entry.sasAddr[0]});
    }
    std::stable_sort(table.begin(), table.end(), [](const HbaDriveEntry& a, const HbaDriveEntry& b) {
        return a.enclosure != b.enclosure ? a.enclosure < b.enclosure : a.slot < b.slot;
    });
    return table;
}
