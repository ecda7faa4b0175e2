// What the ITUtils operations share to build their requests: the send through
// the HBA data provider, the descriptor pass-through (6/3), the page buffer
// behind it, the SCSI frame, and little-endian field access of byte records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"
#include "records/mfi/ZrConfigPageRequests.h"

namespace it_request {

// -1 without a data provider for the kind: nothing is sent.
int send(uint8_t kind, LibCommand& command);
// Whether the kind has an HBA data provider; the processors that need one
// report kNoProviderText before any request when it has none.
bool hasProvider(uint8_t kind);
inline constexpr const char* kNoProviderText = "\nFailed to get HostLinkIt data provider";

// 1/44, the upload of a flash image of the given type: without data the
// library answers the image's length in dataSize.
inline LibCommand imageUploadCommand(uint32_t ctrlId, uint8_t imageType, void* data, uint32_t size)
{
    LibCommand command = libControllerCommand(HL_CTRL_CMD_TYPE, 44, ctrlId, data, size);
    LibParameterFields fields{};
    fields.kind = imageType;
    putRecord(command.cmdFields, fields);
    return command;
}

// Answers kept for one command processor's work, by controller and a key
// of their own; ITUtils::resetCommandCaches forgets them.
template <typename Value>
class CommandAnswers {
public:
    const Value* find(uint8_t kind, uint32_t ctrlId, uint32_t key) const
    {
        for (const Answer& a : answers)
            if (a.kind == kind && a.ctrlId == ctrlId && a.key == key)
                return &a.value;
        return nullptr;
    }
    const Value& keep(uint8_t kind, uint32_t ctrlId, uint32_t key, Value value)
    {
        answers.push_back({kind, ctrlId, key, std::move(value)});
        return answers.back().value;
    }
    void clear() { answers.clear(); }

private:
    struct Answer {
        uint8_t kind;
        uint32_t ctrlId;
        uint32_t key;
        Value value;
    };
    std::vector<Answer> answers;
};
void forgetEnclLists();
void forgetConnectorTables();

// 6/3 with the 36-byte descriptor naming buffer.
int sendDescriptor(uint8_t kind, uint32_t ctrlId, uint32_t opcode, uint8_t direction, void* buffer,
                   uint32_t length, uint8_t parameter);

template <typename T>
T get(const uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void put(uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

// A configuration page request: the 31-byte head and room for the page.
struct PageRequest {
    explicit PageRequest(size_t size) : bytes(size, 0) {}
    std::vector<uint8_t> bytes;

    uint8_t* data() { return bytes.data(); }
    uint8_t* page() { return bytes.data() + kHead; }
    uint32_t size() const { return static_cast<uint32_t>(bytes.size()); }

    static constexpr size_t kHead = 31;
    static constexpr size_t kAction = 0;
    static constexpr size_t kFlags = 1;
    static constexpr size_t kExtLength = 4;
    static constexpr size_t kExtType = 6;
    static constexpr size_t kVersion = 20;
    static constexpr size_t kLength = 21;
    static constexpr size_t kNumber = 22;
    static constexpr size_t kType = 23;
    static constexpr size_t kAddress = 24;

    void set(uint8_t action, uint8_t type, uint8_t extType, uint8_t number, uint8_t length,
             uint16_t extLength, uint8_t version, uint8_t flags, uint32_t address = 0)
    {
        bytes[kAction] = action;
        bytes[kFlags] = flags;
        put<uint16_t>(&bytes[kExtLength], extLength);
        bytes[kExtType] = extType;
        bytes[kVersion] = version;
        bytes[kLength] = length;
        bytes[kNumber] = number;
        bytes[kType] = type;
        put<uint32_t>(&bytes[kAddress], address);
    }
    uint16_t extLength() const { return get<uint16_t>(&bytes[kExtLength]); }
    // The page's own header length byte, as a header request returns it.
    uint8_t headerLength() const { return bytes.size() > kHead + 1 ? bytes[kHead + 1] : 0; }
};

// The configuration page request through the descriptor pass-through.
inline int sendConfigPage(uint8_t kind, uint32_t ctrlId, PageRequest& request)
{
    return sendDescriptor(kind, ctrlId, ZR_DCMD_SAS_CONFIG_PAGE, 3, request.data(), request.size(), 1);
}
constexpr uint8_t kManufacturing = 9;
constexpr uint8_t kExtended = 15;
constexpr uint8_t kHeaderAction = 0;
constexpr uint8_t kReadCurrent = 1;
constexpr uint8_t kWriteNvram = 4;
constexpr uint8_t kReadNvram = 6;

// A SCSI pass-through frame: the 64-byte head and the data area.
struct ScsiFrame {
    ScsiFrame(uint16_t deviceId, uint8_t flag, uint8_t lun, uint16_t timeout, uint32_t dataLength,
              const uint8_t* cdb, uint8_t cdbLength);
    std::vector<uint8_t> bytes;

    uint8_t* data() { return bytes.data() + sizeof(HlScsiRecord); }
    uint32_t dataLength() const { return get<uint32_t>(bytes.data() + offsetof(HlScsiRecord, dataLength)); }
    // 6/0 with the frame; the LibCommand's device id field stays 0 unless given.
    int send(uint8_t kind, uint32_t ctrlId, uint16_t commandDeviceId = 0);
};

}  // namespace it_request
