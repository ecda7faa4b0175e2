#include "hba/library/HlReadCache.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

#include "hba/library/HlDriver.h"
#include "records/RecordBytes.h"
#include "records/mpi/MpiDeviceMessages.h"
#include "records/mpi/MpiMessages.h"
#include "records/scsi/ScsiCdb.h"

namespace {

// The event and enclosure-monitor threads read and send too.
std::mutex cacheLock;
std::map<std::vector<uint8_t>, std::vector<uint8_t>> answers;
// Drops of everything, and of each controller's answers: both only grow,
// so their sum for a controller changes with every drop that touches it.
uint64_t dropsOfAll = 0;
std::map<uint32_t, uint64_t> dropsOf;

uint64_t generationOf(uint32_t ctrlId) { return dropsOfAll + dropsOf[ctrlId]; }

constexpr size_t kFunctionByte = 3;
constexpr size_t kScsiCdb = 64;
constexpr size_t kToolByte = 0;
constexpr size_t kIstwiAction = 21;
constexpr size_t kSepAction = 4;
constexpr size_t kSmpFrame = 32;
constexpr size_t kSataFis = 0x1C;

bool configReads(uint8_t action)
{
    return action == MPI_CONFIG_ACTION_PAGE_HEADER || action == MPI_CONFIG_ACTION_READ_CURRENT ||
           action == MPI_CONFIG_ACTION_READ_DEFAULT || action == MPI_CONFIG_ACTION_READ_NVRAM;
}

// ATA commands that only read: identify, read log, check power mode, and
// the SMART reads (by their feature).
bool ataReads(uint8_t command, uint8_t feature)
{
    switch (command) {
    case 0xEC:
    case 0xA1:
    case 0x2F:
    case 0x47:
    case 0xE5:
        return true;
    case 0xB0:
        return feature == 0xD0 || feature == 0xD1 || feature == 0xD5 || feature == 0xDA;
    default:
        return false;
    }
}

// SCSI commands that only read.
bool scsiReads(const uint8_t* cdb)
{
    switch (cdb[0]) {
    case 0x00:  // TEST UNIT READY
    case 0x03:  // REQUEST SENSE
    case 0x08:  // READ (6)
    case 0x12:  // INQUIRY
    case 0x1A:  // MODE SENSE (6)
    case 0x1C:  // RECEIVE DIAGNOSTIC RESULTS
    case 0x25:  // READ CAPACITY (10)
    case 0x28:  // READ (10)
    case 0x37:  // READ DEFECT DATA (10)
    case 0x3C:  // READ BUFFER
    case 0x4D:  // LOG SENSE
    case 0x5A:  // MODE SENSE (10)
    case 0x88:  // READ (16)
    case 0x9E:  // SERVICE ACTION IN: READ CAPACITY (16) and the like
    case 0xA0:  // REPORT LUNS
    case 0xA2:  // SECURITY PROTOCOL IN
    case 0xA3:  // MAINTENANCE IN
    case 0xB7:  // READ DEFECT DATA (12)
        return true;
    case 0xA1: {  // ATA PASS-THROUGH (12)
        const auto ata = recordAt<AtaPassThrough12Cdb>(cdb);
        return ataReads(ata.command, ata.features);
    }
    case 0x85: {  // ATA PASS-THROUGH (16)
        const auto ata = recordAt<AtaPassThrough16Cdb>(cdb);
        return ataReads(ata.command, ata.features);
    }
    default:
        return false;
    }
}

}  // namespace

HlReadKey::HlReadKey(HlReadKind kind, uint32_t ctrlId) : ctrlId(ctrlId)
{
    bytes.push_back(static_cast<uint8_t>(kind));
    add(ctrlId);
}

bool HlReadCacheFind(const HlReadKey& key, std::vector<uint8_t>* answer, uint64_t* generation)
{
    std::lock_guard<std::mutex> hold(cacheLock);
    *generation = generationOf(key.controller());
    auto found = answers.find(key.data());
    if (found == answers.end())
        return false;
    *answer = found->second;
    return true;
}

void HlReadCacheKeep(const HlReadKey& key, const void* answer, size_t size, uint64_t generation)
{
    const auto* bytes = static_cast<const uint8_t*>(answer);
    std::vector<uint8_t> kept(bytes, bytes + size);
    std::lock_guard<std::mutex> hold(cacheLock);
    if (generation == generationOf(key.controller()))
        answers[key.data()] = std::move(kept);
}

void HlReadCacheDrop()
{
    std::lock_guard<std::mutex> hold(cacheLock);
    answers.clear();
    ++dropsOfAll;
}

void HlReadCacheDrop(uint32_t ctrlId)
{
    std::lock_guard<std::mutex> hold(cacheLock);
    HlReadKey probe(HlReadKind::ConfigPage, ctrlId);
    for (auto at = answers.begin(); at != answers.end();) {
        // The controller's id follows the kind byte in every key.
        bool its =
            std::equal(std::next(probe.data().begin()), probe.data().end(), std::next(at->first.begin()));
        at = its ? answers.erase(at) : std::next(at);
    }
    ++dropsOf[ctrlId];
}

bool HlRequestOnlyReads(const MpiIoctl& request)
{
    const auto* frame = static_cast<const uint8_t*>(request.pMessageFrame);
    size_t size = request.messageFrameSize;
    if (!frame || size <= kFunctionByte)
        return false;
    switch (frame[kFunctionByte]) {
    case MPI_FUNCTION_CONFIG:
        return configReads(frame[0]);
    case MPI_FUNCTION_FW_UPLOAD:
    case MPI_FUNCTION_IOC_FACTS:
    case MPI_FUNCTION_PORT_FACTS:
        return true;
    case MPI_FUNCTION_SCSI_IO_REQUEST:
        return size >= kScsiCdb + 16 && request.dataWriteSize == 0 && scsiReads(frame + kScsiCdb);
    case MPI_FUNCTION_SCSI_ENCLOSURE_PROCESSOR:
        return size > kSepAction && frame[kSepAction] == MPI_SEP_ACTION_READ_STATUS;
    case MPI_FUNCTION_SMP_PASSTHROUGH:
        // SMP functions below 0x80 report; the others configure.
        return size > kSmpFrame + 1 && frame[kSmpFrame + 1] < 0x80;
    case MPI_FUNCTION_SATA_PASSTHROUGH:
        return size >= kSataFis + 4 && request.dataWriteSize == 0 &&
               ataReads(frame[kSataFis + 2], frame[kSataFis + 3]);
    case MPI_FUNCTION_TOOLBOX:
        return frame[kToolByte] == MPI_TOOLBOX_ISTWI && size > kIstwiAction &&
               frame[kIstwiAction] != MPI_ISTWI_WRITE;
    default:
        return false;
    }
}
