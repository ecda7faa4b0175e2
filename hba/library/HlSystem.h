// The HBA library's process-wide state: gHLSystemIT with its table of up to
// 64 controller records, the library parameters, the page-size cache and
// the driver layer's road state; and the operations that add, find, list
// and remove controllers.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "hba/library/HlDeviceCache.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"
#include "records/mpi/HlLibRecords.h"
#include "records/mpi/MpiMessages.h"

constexpr unsigned HL_MAX_CONTROLLERS = 64;
constexpr uint32_t HL_CTRL_ID_BASE = 0x05000000;
constexpr uint32_t HL_CTRL_FREE = 0xFF;
// The IT marker of a controller whose IOC Facts showed IT firmware.
constexpr uint8_t HL_PROTOCOL_IT = 2;
constexpr unsigned HL_MAX_ENCLOSURES = 32;
constexpr unsigned HL_MAX_PORTS = 24;
constexpr unsigned HL_MAX_VERSION_COMPONENTS = 8;

struct vmk_MgmtUserHandleRecord;

// One image component as the version log keeps it.
struct HlVersionComponent {
    char name[8];
    char version[32];
};

// One controller. The enclosure and event parts of the library add their
// fields here.
struct HlController {
    // HL_CTRL_ID_BASE | slot at the time it was added; HL_CTRL_FREE when free.
    uint32_t ctrlId = HL_CTRL_FREE;
    uint32_t portNumber;
    // HL_PROTOCOL_IT, or 0.
    uint8_t itMarker;
    // How the driver names the adapter: the SCSI host number (control
    // device) or the probe number of its management interface.
    uint32_t instanceNumber;
    // The driver's own number for the adapter (management road).
    uint32_t driverIocNumber;
    uint8_t pciBus;
    uint8_t pciDevice;
    uint8_t pciFunction;
    uint8_t adapterType;
    bool mutexCreated;
    pthread_mutex_t mutex;
    MpiIocFactsReply iocFactsReply;
    DeviceCache deviceCache;
    void* enclosureStatus[HL_MAX_ENCLOSURES];
    uint32_t iocState;
    uint32_t pciDeviceId;
    uint32_t pciRevisionId;
    // IOC Page 0 as the controller's preparation read it (the PCI identity,
    // the same while the program runs); the controller information uses it.
    uint8_t iocPage0[28];
    bool iocPage0Held;
    uint32_t pciSegment;
    // From the controller information, stored by the version log.
    uint16_t infoDeviceId;
    uint16_t infoVendorId;
    uint16_t infoSubDeviceId;
    uint16_t infoSubVendorId;
    uint32_t versionComponentCount;
    HlVersionComponent versionComponents[HL_MAX_VERSION_COMPONENTS];
    uint8_t is64BitCapable;
    // The ports' attached SAS addresses, set with the SAS addresses.
    uint8_t portCount;
    uint64_t sasAddress[HL_MAX_PORTS];
    // Option-ROM versions: the area is walked once (whatever the walk
    // finds, a failure too) until a flash of an option-ROM image.
    uint32_t x86BiosVersion;
    uint32_t efiVersion;
    uint32_t fcodeVersion;
    bool biosVersionsWalked;
    // "%.2d.%.2d.%.2d.%.2d" of the firmware's package version.
    char packageVersion[12];
    uint8_t psocVersion[8];
    bool psocRead;
    char productName[80];
    uint8_t discoveryPending;
};

// Rows of page types (or extended types) by page numbers.
constexpr unsigned HL_PAGE_CACHE_TYPES = 31;
constexpr unsigned HL_PAGE_CACHE_NUMBERS = 16;

struct HLSystemIT {
    pthread_mutex_t m_mutex;
    pthread_mutex_t m_CacheUpdateMutex;
    bool mutexesCreated;
    // The driver layer: set once the management interface answered.
    uint32_t nativeDriver;
    vmk_MgmtUserHandleRecord* mgmtHandle[HL_MAX_CONTROLLERS];
    int controlDevice = -1;
    char libPath[1024];
    uint32_t count;
    HlController controllers[HL_MAX_CONTROLLERS];
    uint32_t initialized;
    HL_LIB_PARAMETERS_S params;
    // Learned page sizes in bytes; 0 unknown, never cleared.
    uint16_t pageSize[HL_PAGE_CACHE_TYPES][HL_PAGE_CACHE_NUMBERS];
    bool closed;
    bool driverMonitorStop;
    bool enclosureMonitorStop;
    // The process that initialised the library, for the exit finaliser.
    int initPid;
};

extern HLSystemIT gHLSystemIT;

// Prepares the state of a library not yet started: no controllers, every
// slot free, the control device closed.
void HlResetSystem();

HlController* GetCtrl(uint32_t ctrlId);
// The slot the next controller goes into, zero-filled, or null when 64 are
// present; AddController counts it in.
HlController* HlPrepareController();
void HlAddController();
HlController* HlCtrlByIndex(uint32_t index);
// 0 to 63, or 255 for an unknown id.
uint32_t HlIndexOfCtrl(uint32_t ctrlId);
void HlRemoveController(uint32_t ctrlId);
void CtrlCleanUp(HlController* ctrl);
void HlFreeAllControllers();

// A device's target id from its handle: the handle itself, or in mode 1
// the controller's maximum device handle minus it. The two-output variant
// also gives the bus (always 0); for an unknown controller (0x800A) it
// leaves both at all ones, the other leaves its output unchanged.
uint32_t HlDeviceHandleToTarget(uint32_t ctrlId, uint32_t number, uint32_t mode, uint32_t* target);
uint32_t HlDeviceHandleToBusTarget(uint32_t ctrlId, uint32_t number, uint32_t mode, uint32_t* bus,
                                   uint32_t* target);
// Look-ups by controller id; 0 for an unknown one.
uint32_t HlInstanceNumberOf(uint32_t ctrlId);
uint8_t HlPciBusOf(uint32_t ctrlId);
uint8_t HlPciDeviceOf(uint32_t ctrlId);
uint8_t HlPciFunctionOf(uint32_t ctrlId);
// Swaps the two bytes of a big-endian field in place.
void HlSwapBytes16(uint16_t* value);

// The controller list of (0,0) and (0,3).
void HlFillCtrlList(HlCtrlList* list);
uint32_t HlGetCtrlList(LibCommand* cmd);
