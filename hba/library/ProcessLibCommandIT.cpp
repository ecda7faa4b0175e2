// Stand-in entry until the HBA library itself is built: it answers as a
// library that found no IT controller, so initialisation and close succeed,
// the controller list is empty, and every other request gets the library's
// invalid-controller status.
#include "hba/library/ProcessLibCommandIT.h"

#include <cstring>

#include "transport/HlRecords.h"

uint32_t ProcessLibCommandIT(LibCommand* record)
{
    if (!record)
        return HL_STATUS_INVALID_CTRL;
    if (record->cmdType != HL_SYSTEM_CMD_TYPE)
        return HL_STATUS_INVALID_CTRL;
    switch (record->cmd) {
    case HL_LIB_INIT:
    case HL_LIB_CLOSE:
        return 0;
    case HL_GET_CTRL_LIST:
        if (record->data && record->dataSize >= sizeof(uint16_t))
            std::memset(record->data, 0, record->dataSize < sizeof(HlCtrlList) ? record->dataSize
                                                                               : sizeof(HlCtrlList));
        return 0;
    default:
        return HL_STATUS_INVALID_CTRL;
    }
}
