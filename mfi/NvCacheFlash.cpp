#include "mfi/NvCacheFlash.h"

#include "base/SizeFormat.h"

std::string formatNvCacheFlashSize(uint64_t flashSizeKiB)
{
    std::string text;
    formatSizeKB(flashSizeKiB, text);
    return text;
}
