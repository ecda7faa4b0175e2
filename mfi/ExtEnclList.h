// One view of the enclosures behind a RAID controller, whichever list form
// its firmware delivers: the complete list of every enclosure, and the
// extracted list, where an enclosure reached over two paths (a partner
// pair) appears once. One instance per process; callers rebuild the list
// for their controller before reading it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Controller;

#pragma pack(push, 1)

struct ExtEnclEntry {
    uint16_t deviceId;
    uint16_t slotCount;
    uint8_t reserved4;
    uint8_t powerSupplyCount;
    uint8_t fanCount;
    uint8_t temperatureSensorCount;
    uint8_t alarmCount;
    uint8_t simCount;
    // Non-zero: the enclosure reports a fault.
    uint8_t fault;
    uint8_t type;
    uint8_t further;
    uint8_t position;
    // 0xFF: none.
    uint8_t connectorIndex;
    // Only the extended list carries it.
    uint8_t subType;
    uint8_t reserved16[2];
    uint16_t driveCount;
    uint8_t reserved20[512];
};

#pragma pack(pop)

static_assert(sizeof(ExtEnclEntry) == 532);
static_assert(offsetof(ExtEnclEntry, powerSupplyCount) == 5);
static_assert(offsetof(ExtEnclEntry, fault) == 10);
static_assert(offsetof(ExtEnclEntry, connectorIndex) == 14);
static_assert(offsetof(ExtEnclEntry, subType) == 15);
static_assert(offsetof(ExtEnclEntry, driveCount) == 18);

class ExtEnclList {
public:
    // Made on the first call; later calls ignore the argument.
    static ExtEnclList* getInstance(Controller* controller);
    // A new instance the caller owns.
    static ExtEnclList* create(Controller* controller);
    // Tests only: the instance holds no list, as in a new process (a later
    // test's controller may sit where the one of the held list was).
    static void forgetForTests();

    explicit ExtEnclList(Controller* controller) : controller(controller) {}
    virtual ~ExtEnclList() = default;

    ExtEnclList(const ExtEnclList&) = delete;
    ExtEnclList& operator=(const ExtEnclList&) = delete;

    // The entries of an extended list as read: walked by their own lengths,
    // as long as each is whole and inside the list.
    static std::vector<ExtEnclEntry> entriesOfExtendedList(const uint8_t* list);

    // Rebuild the complete list: 0, -1 without a RAID manager or adapter,
    // or the status of the failed read (the list then empty). The list read
    // last stands for its controller: a drive's views ask for it again and
    // again, the firmware is asked once.
    int load(Controller* controller);
    int ExtEnclosureCompleteList(Controller* controller);
    // Rebuild the extracted list, partners folded unless asked for.
    int extractEnclosureList(Controller* controller, uint8_t includePartners);
    int extractExtEnclosureList(Controller* controller, uint8_t includePartners);

    uint8_t getCompleteCount() const { return completeCount; }
    uint8_t getCount() const { return extractedCount; }
    // -1 for an index at or beyond the matching count. Entries stay valid
    // until that list is rebuilt.
    int getCompleteEnclDeviceId(uint8_t index, uint16_t* deviceId);
    int getCompleteEncl(uint8_t index, ExtEnclEntry** entry);
    int getEnclDeviceId(uint8_t index, uint16_t* deviceId);
    int getEncl(uint8_t index, ExtEnclEntry** entry);
    int getEnclConnectorIndex(uint8_t index, uint16_t* connector);
    int getEnclType(uint8_t index, uint16_t* type);
    bool isEnclFault(uint8_t index);
    bool isNoEnclFault() const { return noFault != 0; }

private:
    ExtEnclEntry* completeAt(uint8_t index);
    ExtEnclEntry* extractedAt(uint8_t index);
    void noteFault(const ExtEnclEntry& entry);
    // The entries not folded into a partner; a fixed list keeps one zeroed
    // entry more.
    void keepExtracted(const std::vector<ExtEnclEntry>& entries, bool spareEntry);

    Controller* controller;
    uint8_t extractedCount = 0;
    uint8_t completeCount = 0;
    uint8_t extendedSupported = 0;
    // The controller whose complete list is held, none after a failed read.
    Controller* loadedFor = nullptr;
    uint8_t noFault = 1;
    std::vector<ExtEnclEntry> extracted;
    std::vector<ExtEnclEntry> complete;
};
