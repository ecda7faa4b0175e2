/*
 * Packs a configuration into one byte image and takes such an image apart again. The sections
 * follow one another as header, configuration record, properties and an optional target-id list,
 * and build and parse must agree on that order and on the sizes. Both use checksum, which covers
 * the configuration record alone. parse fills the public members as it goes, so they are fit for
 * use only after it has returned 0.
 */
#include "mfi/SavedConfigFile.h"

#include <cstring>

#include "base/DebugLog.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrLists.h"

// The sum wraps at 32 bits, and adding the result to it gives 0: the words 1 and 2 sum to 3 and
// yield 0xFFFFFFFD. Bytes after the last whole word are not covered, so of 10 bytes the last two
// are left out.
uint32_t SavedConfigFile::checksum(const uint8_t* record, uint32_t size)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i + 4 <= size; i += 4) {
        uint32_t word;
        std::memcpy(&word, record + i, sizeof word);
        sum += word;
    }
    return 0u - sum;
}

std::vector<uint8_t> SavedConfigFile::build(const uint8_t* record, uint32_t configSize,
                                            const uint8_t* properties, const uint8_t* list, uint32_t listSize)
{
    // A null list counts as no list, whatever size was passed with it.
    if (!list)
        listSize = 0;
    ZR_SAVED_CONFIG_HEADER header;
    // Header bytes that are not set below are written to the file as zeros.
    std::memset(&header, 0, sizeof header);
    std::memcpy(header.version, kZrSavedConfigVersion, sizeof kZrSavedConfigVersion);
    std::memcpy(header.signature, kZrSavedConfigSignature, sizeof kZrSavedConfigSignature);
    header.configSize = configSize;
    header.checksum = checksum(record, configSize);
    // Added in 64 bits so that large sizes do not wrap. The fixed size has to equal header plus
    // properties, since the copies below advance by exactly those.
    header.totalLength = uint64_t{configSize} + kZrSavedConfigFixedSize + listSize;
    std::vector<uint8_t> file(static_cast<size_t>(header.totalLength));
    uint8_t* at = file.data();
    std::memcpy(at, &header, sizeof header);
    at += sizeof header;
    std::memcpy(at, record, configSize);
    at += configSize;
    std::memcpy(at, properties, kZrSavedConfigPropertiesSize);
    at += kZrSavedConfigPropertiesSize;
    if (listSize != 0)
        std::memcpy(at, list, listSize);
    return file;
}

int SavedConfigFile::parse(const std::vector<uint8_t>& file)
{
    ZR_SAVED_CONFIG_HEADER header;
    if (file.size() < sizeof header) {
        debugLog(2, "SavedConfigFile: %zu bytes hold no header", file.size());
        return -1;
    }
    std::memcpy(&header, file.data(), sizeof header);
    // From here on the total length can stand for the real size of the file in the bounds checks.
    if (header.totalLength != file.size()) {
        debugLog(2, "SavedConfigFile: length field %llu, file of %zu bytes",
                 static_cast<unsigned long long>(header.totalLength), file.size());
        return -1;
    }
    if (std::memcmp(header.signature, kZrSavedConfigSignature, sizeof kZrSavedConfigSignature) != 0) {
        debugLog(2, "SavedConfigFile: no configuration signature");
        return -1;
    }
    // The 64-bit sum keeps a huge configuration size from wrapping to a small one and passing the
    // test. The lower bound also ensures that the record has its own size word to read below.
    uint64_t fixed = uint64_t{header.configSize} + kZrSavedConfigFixedSize;
    if (header.configSize < kZrConfigHeaderSize || fixed > header.totalLength) {
        debugLog(2, "SavedConfigFile: configuration size %u does not fit the file", header.configSize);
        return -1;
    }
    const uint8_t* at = file.data() + sizeof header;
    config.assign(at, at + header.configSize);
    uint32_t ownSize;
    std::memcpy(&ownSize, config.data(), sizeof ownSize);
    if (ownSize != header.configSize) {
        debugLog(2, "SavedConfigFile: record size %u, header says %u", ownSize, header.configSize);
        return -1;
    }
    if (checksum(config.data(), header.configSize) != header.checksum) {
        debugLog(2, "SavedConfigFile: checksum does not match");
        return -1;
    }
    at += header.configSize;
    std::memcpy(properties.data(), at, properties.size());
    at += properties.size();
    // Whatever follows the properties is the list, so its length comes from the file and not from
    // a header field.
    list.assign(at, file.data() + file.size());
    if (!list.empty()) {
        uint32_t count = 0;
        if (list.size() >= kZrTargetIdListHeaderSize)
            std::memcpy(&count, list.data() + offsetof(ZR_LD_TARGET_ID_LIST, count), sizeof count);
        // The header test comes first, because the unsigned subtraction would wrap for a shorter
        // list. Each id is counted as one byte.
        if (list.size() < kZrTargetIdListHeaderSize || count > list.size() - kZrTargetIdListHeaderSize) {
            debugLog(2, "SavedConfigFile: target-id list of %zu bytes counts %u ids", list.size(), count);
            return -1;
        }
    }
    return 0;
}
