#include "hba/platform/PsocBootloaderHost.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "records/RecordBytes.h"
#include "records/mpi/PsocBoot.h"

namespace {

// A status of the host's own, for lines it cannot read and a connection
// that is not open.
constexpr int kBadLine = 0x30;
constexpr int kNoConnection = 0x31;
constexpr int kChannelFailed = 0x32;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The bytes of hex text; false for an odd count or a character that is no
// hex digit.
bool hexBytes(const char* text, uint32_t length, std::vector<uint8_t>* out)
{
    if (length % 2 != 0)
        return false;
    out->clear();
    for (uint32_t i = 0; i < length; i += 2) {
        int high = hexDigit(text[i]);
        int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out->push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

class StandInHost : public PsocBootloaderHost {
public:
    // "SSSSSSSSRRCC": silicon id, revision and checksum type in hex.
    int parseHeader(uint32_t length, const char* line, uint32_t* siliconId, uint8_t* siliconRevision,
                    uint32_t* checksumType) override
    {
        std::vector<uint8_t> bytes;
        constexpr uint32_t kDigits = 2 * sizeof(PsocHeaderLine);
        if (!line || length < kDigits || !hexBytes(line, kDigits, &bytes))
            return kBadLine;
        const auto header = recordAt<PsocHeaderLine>(bytes.data());
        *siliconId = header.siliconId.get();
        *siliconRevision = header.siliconRevision;
        *checksumType = header.checksumType;
        return 0;
    }

    void setChecksumType(uint32_t type) override { checksumType = type; }

    int startBootloadOperation(const PsocComms* given, uint32_t siliconId, uint8_t siliconRevision,
                               uint32_t* bootloaderVersion, uint8_t* unused) override
    {
        comms = given;
        if (!comms || comms->maxTransferSize < kPsocBootAnswerSize)
            return kNoConnection;
        if (comms->openConnection() != 0)
            return kChannelFailed;
        uint8_t answer[kPsocBootAnswerSize] = {};
        int rc = exchange({kPsocBootEnter}, answer);
        if (rc != 0)
            return rc;
        const auto entered = recordAt<PsocBootEnterAnswer>(answer);
        if (entered.siliconId != siliconId || entered.siliconRevision != siliconRevision)
            return kPsocBootBadRequest;
        if (bootloaderVersion) {
            *bootloaderVersion = 0;
            for (size_t i = sizeof entered.bootloaderVersion; i-- > 0;)
                *bootloaderVersion = *bootloaderVersion << 8 | entered.bootloaderVersion[i];
        }
        if (unused)
            *unused = 0;
        return 0;
    }

    int getApplicationStatus(uint8_t application, uint8_t* valid, uint8_t* active) override
    {
        uint8_t answer[kPsocBootAnswerSize] = {};
        int rc = exchange(recordBytes(PsocBootApplicationRequest{kPsocBootAppStatus, application}), answer);
        if (rc == 0) {
            const auto status = recordAt<PsocBootAppStatusAnswer>(answer);
            *valid = status.valid;
            *active = status.active;
        }
        return rc;
    }

    // ":AARRRRLLLL<data>CC": array id, row number and data length (both
    // big-endian), the data, and the byte that makes them all sum to 0.
    int processDataRow(uint8_t action, uint8_t application, uint32_t length, const char* line,
                       PsocRowProgress progress) override
    {
        std::vector<uint8_t> bytes;
        if (action != 0 || !line || length < 1 || line[0] != ':' || !hexBytes(line + 1, length - 1, &bytes) ||
            bytes.size() < 6)
            return kBadLine;
        uint8_t sum = 0;
        for (uint8_t b : bytes)
            sum = static_cast<uint8_t>(sum + b);
        const auto head = recordAt<PsocRowHead>(bytes.data());
        size_t dataLength = head.dataLength.get();
        // The head, the data and the checksum byte.
        if (sum != 0 || dataLength != bytes.size() - sizeof head - 1)
            return kBadLine;
        uint8_t arrayId = head.arrayId;
        uint16_t row = head.rowNumber.get();
        const uint8_t* data = bytes.data() + sizeof head;
        size_t remaining = dataLength;
        const size_t most = comms ? comms->maxTransferSize : 0;
        uint8_t answer[kPsocBootAnswerSize] = {};
        while (remaining > most - sizeof(PsocBootProgramRowHead)) {
            size_t n = std::min(remaining, most - sizeof(PsocBootSendDataHead));
            std::vector<uint8_t> request =
                recordBytes(PsocBootSendDataHead{kPsocBootSendData, static_cast<uint8_t>(n)});
            request.insert(request.end(), data, data + n);
            if (int rc = exchange(request, answer))
                return rc;
            data += n;
            remaining -= n;
        }
        std::vector<uint8_t> request = recordBytes(PsocBootProgramRowHead{
            kPsocBootProgramRow, application, arrayId, row, static_cast<uint8_t>(remaining)});
        request.insert(request.end(), data, data + remaining);
        if (int rc = exchange(request, answer))
            return rc;
        if (progress)
            progress(application, arrayId, row);
        return 0;
    }

    int setApplicationStatus(uint8_t application) override
    {
        uint8_t answer[kPsocBootAnswerSize] = {};
        return exchange(recordBytes(PsocBootApplicationRequest{kPsocBootSetActive, application}), answer);
    }

    int verifyApplication() override
    {
        uint8_t answer[kPsocBootAnswerSize] = {};
        return exchange({kPsocBootVerify}, answer);
    }

    void endBootloadOperation() override
    {
        if (!comms)
            return;
        exchange({kPsocBootExit}, nullptr);
        comms->closeConnection();
        comms = nullptr;
    }

private:
    // Writes the request and, where one is wanted, reads the answer: the
    // channel's failure or the answer's status.
    int exchange(std::vector<uint8_t> request, uint8_t* answer)
    {
        if (!comms || request.size() > comms->maxTransferSize)
            return kNoConnection;
        if (comms->writeData(request.data(), static_cast<int>(request.size())) != 0)
            return kChannelFailed;
        if (!answer)
            return 0;
        if (comms->readData(answer, static_cast<int>(kPsocBootAnswerSize)) != 0)
            return kChannelFailed;
        return answer[0];
    }

    const PsocComms* comms = nullptr;
    uint32_t checksumType = 0;
};

}  // namespace

PsocBootloaderHost& psocBootloaderHost()
{
    static StandInHost host;
    return host;
}
