#include "transport/MfiDpParams.h"

MfiDpParams::MfiDpParams(uint32_t command, void* data)
    : DpParams(data), mfiCommand(command), frame(new MfiFrame)
{
}

MfiDpParams::~MfiDpParams() { delete frame; }
