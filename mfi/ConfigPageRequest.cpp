/*
 * Builds a configuration page record, a header followed by zeroed room for the page, and sends
 * such a record through sendDcmd.
 */
#include "mfi/ConfigPageRequest.h"

#include <cstring>

#include "mfi/DcmdRequest.h"
#include "records/mfi/ZrSasConfigPage.h"
#include "transport/HostlinkMfiDp.h"

std::vector<uint8_t> ConfigPageRequest::record(uint32_t pageBytes) const
{
    // With 16 page bytes the vector holds the header size plus 16, and the header copy below
    // leaves those 16 at zero.
    std::vector<uint8_t> bytes(kZrConfigPageHeaderSize + pageBytes, 0);
    ZR_SAS_CONFIG_PAGE header{};
    header.action = action;
    header.flags = flags;
    header.extPageLength = extPageLength;
    header.extPageType = extPageType;
    header.pageLength = pageLength;
    header.pageNumber = pageNumber;
    header.pageType = pageType;
    header.pageAddress = pageAddress;
    header.phyGroup = phyGroup;
    std::memcpy(bytes.data(), &header, kZrConfigPageHeaderSize);
    return bytes;
}

int sendConfigPage(Controller* controller, uint32_t opcode, std::vector<uint8_t>& record)
{
    // Without a data provider nothing is sent.
    if (!getMfiDataProvider(255))
        return -1;
    auto size = static_cast<uint32_t>(record.size());
    return sendDcmd(controller, opcode, DcmdMailbox::zero(), record.data(), size, size);
}
