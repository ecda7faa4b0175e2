/*
 * Builds one flat answer describing what is attached to a controller: a head, an entry per
 * controller phy, then expander, switch and end-device nodes linked by 16-bit offsets from the
 * start of the answer. GetTopology runs TopologyConstructor, which loads the drive list, and then
 * GetTopologyInfo, which first writes the directly attached nodes and then sends VisitExpander
 * down the expanders and switches. The Topology object holds the state they share: the answer
 * bytes, the expander table with its visited flags, the drive marks and the first-class error in
 * limit. The running position end is where the next node goes. GetConnectedPortBitmap builds such
 * an answer for itself and searches it for one drive.
 */
#include "hba/library/HlTopology.h"

#include <cstring>
#include <new>

#include "hba/library/HlBytes.h"
#include "hba/library/HlConfigPage.h"
#include "hba/library/HlDebug.h"
#include "hba/library/HlDeviceCache.h"
#include "hba/library/HlDevicePages.h"
#include "hba/library/HlDriveRequests.h"
#include "hba/library/HlEnclosure.h"
#include "hba/library/HlPages.h"
#include "hba/library/HlPassThru.h"
#include "hba/library/HlPhyLanes.h"
#include "hba/library/HlSystem.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlRecords.h"
#include "records/hostlink/HlStatus.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/mpi/HlLibRecords.h"
#include "records/mpi/MpiDevicePages.h"
#include "records/scsi/SmpFrames.h"

namespace {

// Manufacturing Page 9: bit 4 of the word at byte 14 says PCIe lanes exist.
constexpr uint32_t kMfg9LanesWord = 14;
constexpr uint16_t kMfg9LanesBit = 0x10;
// Compared with two fields: the entry kind in the extended enclosure list and the enclosure
// position kind of a cached drive.
constexpr uint8_t kSwitchLevelKind = 7;
// The SMP record of REPORT GENERAL: head, 32 response bytes, 4 request bytes.
constexpr uint32_t kSmpResponse = 32;
constexpr uint32_t kSmpRequest = 4;
// Both areas travel in one block, 36 bytes beyond the record's head, with the request placed
// behind the response.
constexpr uint32_t kSmpRecordSize = sizeof(HlSmpRecord) + kSmpResponse + kSmpRequest;
// The response area follows the record's head.
constexpr uint32_t kSmpFunctionResult = sizeof(HlSmpRecord) + offsetof(SmpResponseHeader, functionResult);
constexpr uint32_t kSmpNumberOfPhys = sizeof(HlSmpRecord) + offsetof(SmpReportGeneralResponse, numberOfPhys);
// Enough for the first call of readEnclListExt, which needs just the total size in the first word.
constexpr uint32_t kEnclListProbe = 40;

// These accessors check no bounds: callers reserve the room, or test the node's offset,
// beforehand. The wider ones copy through memcpy, so a field may sit at an unaligned offset.
void put8(Topology* t, uint32_t at, uint8_t v) { t->answer[at] = v; }
void put16(Topology* t, uint32_t at, uint16_t v) { std::memcpy(&t->answer[at], &v, sizeof v); }
void put64(Topology* t, uint32_t at, uint64_t v) { std::memcpy(&t->answer[at], &v, sizeof v); }
uint8_t get8(const Topology* t, uint32_t at) { return t->answer[at]; }
uint16_t get16(const Topology* t, uint32_t at) { return fieldAt<uint16_t>(t->answer.data(), at); }
uint64_t get64(const Topology* t, uint32_t at) { return fieldAt<uint64_t>(t->answer.data(), at); }

// Room for size more bytes at the end; when the answer is full the node is
// not written and the walk goes on with what fits.
bool reserve(Topology* t, uint32_t end, uint32_t size)
{
    // A node that ends exactly at the maximum still fits.
    if (end + size <= HL_TOPO_MAX_SIZE)
        return true;
    CHLDebug_Log(HL_LOG_ERROR, "%s: Error: the topology does not fit 0x%x bytes", "Topology",
                 HL_TOPO_MAX_SIZE);
    // The walk continues after this, so the error is kept here and GetTopologyInfo answers it at
    // the end in place of success.
    t->limit = HL_ERR_INCORRECT_DATA_SIZE;
    return false;
}

// The phy entry p of the expander or switch node.
uint32_t exPhy(uint32_t node, uint32_t p) { return node + HL_TOPO_EX_HEAD + HL_TOPO_ENTRY * p; }
uint8_t numPhysOf(const Topology* t, uint32_t node) { return get8(t, node + 1); }

void setExPhy(Topology* t, uint32_t node, uint32_t p, uint8_t type, uint8_t phy, uint16_t offset)
{
    // A node may have been written with fewer phys than the caller expects, even none when the phy
    // count could not be read. Writing past its last entry would overwrite the node that follows.
    if (p >= numPhysOf(t, node))
        return;
    uint32_t at = exPhy(node, p);
    put8(t, at, type);
    put8(t, at + 1, phy);
    put16(t, at + 4, offset);
}

const ZR_PD_ADDRESS* pdEntries(const Topology* t, uint32_t* count)
{
    ZR_PD_LIST head;
    std::memcpy(&head, t->m_pPdList.get(), sizeof head);
    // The count comes from the list itself, so it is capped at the entries the fixed-size buffer
    // can hold; otherwise pdAt could read past the buffer.
    uint32_t room = (HL_PD_LIST_SIZE - sizeof head) / sizeof(ZR_PD_ADDRESS);
    *count = head.count < room ? head.count : room;
    return reinterpret_cast<const ZR_PD_ADDRESS*>(t->m_pPdList.get() + sizeof head);
}

ZR_PD_ADDRESS pdAt(const Topology* t, uint32_t i)
{
    ZR_PD_ADDRESS a;
    std::memcpy(&a, t->m_pPdList.get() + sizeof(ZR_PD_LIST) + i * sizeof a, sizeof a);
    return a;
}

// The PD-list position of the drive with that SAS address, or -1.
int pdIndexOf(const Topology* t, uint64_t sasAddr)
{
    uint32_t count = 0;
    pdEntries(t, &count);
    // Address 0 matches nothing. Without that test a drive whose second address is 0 would be
    // taken for the device.
    for (uint32_t i = 0; i < count && sasAddr; ++i) {
        ZR_PD_ADDRESS a = pdAt(t, i);
        // Either address finds the drive, so a drive reached over both of its ports leads to one
        // list position and one node.
        if (a.sasAddr[0] == sasAddr || a.sasAddr[1] == sasAddr)
            return static_cast<int>(i);
    }
    return -1;
}

TopoExpanderEntry* findExpander(Topology* t, uint64_t sasAddr, uint8_t port)
{
    // The key is address and port together: the same expander seen through another port is a
    // separate entry with its own node and visited flags.
    for (uint32_t i = 0; i < t->count; ++i)
        if (t->expanders[i].sasAddr == sasAddr && t->expanders[i].port == port)
            return &t->expanders[i];
    return nullptr;
}

// The node of the expander with that address and port; a new one is
// recorded at the candidate. 0 when the table is full.
uint32_t AddTopoExpander(Topology* t, uint32_t candidate, uint64_t sasAddr, uint8_t port, bool* isNew)
{
    *isNew = false;
    if (TopoExpanderEntry* e = findExpander(t, sasAddr, port))
        return e->node;
    if (t->count >= HL_TOPO_MAX_EXPANDERS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: more than %u expanders", "AddTopoExpander",
                     HL_TOPO_MAX_EXPANDERS);
        t->limit = HL_ERR_INVALID_PARAMETER;
        return 0;
    }
    // The entry points at the candidate before anything is written there. A caller that gets isNew
    // must write the node next with writeExpanderNode, which takes the entry back if there is no
    // room.
    TopoExpanderEntry& e = t->expanders[t->count++];
    // The assignment clears visited flags that an earlier run may have left in this slot, since
    // TopologyConstructor resets the count and not the entries.
    e = TopoExpanderEntry{};
    e.node = candidate;
    e.sasAddr = sasAddr;
    e.port = port;
    *isNew = true;
    return candidate;
}

void SetExpanderVisited(Topology* t, uint64_t sasAddr, uint8_t port)
{
    if (TopoExpanderEntry* e = findExpander(t, sasAddr, port)) {
        e->visited = true;
        return;
    }
    CHLDebug_Log(HL_LOG_ERROR, "%s: Error: Expander NOT FOUND. sasAddr: %llx, physicalPort: %x",
                 "SetExpanderVisited", static_cast<unsigned long long>(sasAddr), port);
}

uint8_t IsExpVisited(Topology* t, uint64_t sasAddr, uint8_t port)
{
    if (TopoExpanderEntry* e = findExpander(t, sasAddr, port))
        return e->visited ? 1 : 0;
    CHLDebug_Log(HL_LOG_ERROR, "%s: Error: Expander NOT FOUND. sasAddr: %llx, physicalPort: %x",
                 "IsExpVisited", static_cast<unsigned long long>(sasAddr), port);
    return 0;
}

void SetExpanderPhyVisited(Topology* t, uint32_t phy, uint64_t sasAddr, uint8_t port)
{
    TopoExpanderEntry* e = findExpander(t, sasAddr, port);
    if (!e || phy >= HL_TOPO_PHY_FLAGS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: Phy not found: Phy 0x%x  sasAddr: %llx, physicalPort: %x",
                     "SetExpanderPhyVisited", phy, static_cast<unsigned long long>(sasAddr), port);
        return;
    }
    e->phyVisited[phy] = 1;
}

int IsExpPhyVisited(Topology* t, uint32_t phy, uint64_t sasAddr, uint8_t port)
{
    TopoExpanderEntry* e = findExpander(t, sasAddr, port);
    // Three answers are possible: 1 visited, 0 not visited, -1 for an unknown expander or a phy
    // number beyond the flag array. Callers must test for a negative value before treating the
    // result as a yes or no.
    if (!e || phy >= HL_TOPO_PHY_FLAGS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: expander not found", "IsExpPhyVisited");
        return -1;
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: Expander found", "IsExpPhyVisited");
    return e->phyVisited[phy];
}

// The node of an end device: the one its PD-list drive already has, or a
// new one at the candidate. The caller writes a new node.
uint32_t AddTopoEndDevice(Topology* t, uint32_t candidate, uint64_t sasAddr, bool* isNew)
{
    *isNew = true;
    int i = pdIndexOf(t, sasAddr);
    // A device missing from the PD list has no mark to remember it by, so every time it is reached
    // it gets a new node.
    if (i < 0 || static_cast<size_t>(i) >= t->m_pPdVisited.size())
        return candidate;
    TopoPdMark& mark = t->m_pPdVisited[i];
    if (mark.visited) {
        *isNew = false;
        return mark.node;
    }
    // The marks run parallel to the PD list: mark i belongs to drive i and keeps the offset of its
    // node for the second path.
    mark.visited = true;
    mark.node = candidate;
    return candidate;
}

// An end device reached at address, its node written or its path added.
// Answers the node, 0 when the answer is full.
uint32_t endDevice(Topology* t, uint32_t* end, uint64_t sasAddr, uint8_t protocol)
{
    bool isNew = false;
    // A drive that has its node only gains a path.
    int known = pdIndexOf(t, sasAddr);
    // Looked up before AddTopoEndDevice, because that call marks the drive. If the room were
    // checked afterwards, a full answer would leave a mark pointing at a node that was never
    // written. A drive with a node needs no new room, since its second path goes into space
    // already reserved.
    bool hasNode =
        known >= 0 && static_cast<size_t>(known) < t->m_pPdVisited.size() && t->m_pPdVisited[known].visited;
    if (!hasNode && !reserve(t, *end, HL_TOPO_ED_SIZE))
        return 0;
    uint32_t node = AddTopoEndDevice(t, *end, sasAddr, &isNew);
    if (isNew) {
        put8(t, node, HL_TOPO_SAS_END_DEVICE);
        put8(t, node + 1, 1);
        // Holds 0xFFFF when the address is not in the PD list.
        put16(t, node + 2, FindDeviceID(t, sasAddr));
        put8(t, node + 4, protocol);
        put64(t, node + HL_TOPO_ED_PATHS, sasAddr);
        *end += HL_TOPO_ED_SIZE;
        return node;
    }
    uint8_t paths = get8(t, node + 1);
    if (paths >= HL_TOPO_MAX_PATHS) {
        // The node has room for two paths.
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: no room for path %u of 0x%llx", "AddTopoEndDevice", paths + 1,
                     static_cast<unsigned long long>(sasAddr));
        // The further path is dropped, but the node is still answered so that the phy entry can
        // point at it.
        return node;
    }
    // The path count doubles as the index of the next free path: a node with one path puts the new
    // address one path size after the first, then counts 2.
    put64(t, node + HL_TOPO_ED_PATHS + HL_TOPO_ED_PATH * paths, sasAddr);
    put8(t, node + 1, static_cast<uint8_t>(paths + 1));
    return node;
}

// A new expander or switch node: its head, and room for its phys (a node
// of no phys keeps its head, so the next node does not overwrite it).
// False when it does not fit; the table then forgets it.
bool writeExpanderNode(Topology* t, uint32_t* end, uint32_t node, uint8_t type, uint64_t sasAddr,
                       uint32_t phys, uint8_t protocol)
{
    // A phy beyond the flag array could not be marked visited. The node is therefore kept with no
    // phys, and the error is remembered in limit.
    if (phys > HL_TOPO_PHY_FLAGS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: 0x%x phys are more than the %u the library follows",
                     "Topology", phys, HL_TOPO_PHY_FLAGS);
        t->limit = HL_ERR_INVALID_PARAMETER;
        phys = 0;
    }
    if (!reserve(t, *end, HL_TOPO_EX_HEAD + HL_TOPO_ENTRY * phys)) {
        // Takes back the entry AddTopoExpander has just made. This works because it is the last
        // one, so nothing may be added to the table between the two calls.
        --t->count;
        return false;
    }
    put8(t, node, type);
    put8(t, node + 1, static_cast<uint8_t>(phys));
    put8(t, node + 4, protocol);
    put64(t, node + 8, sasAddr);
    if (phys == 0)
        CHLDebug_Log(HL_LOG_INFO, "%s : number of phys is 0", "Topology");
    // Until something is found on a phy, its offset points just behind this node, where the next
    // node will go. The type bytes stay zero from the cleared answer. The loop must run before end
    // is moved, as the offset is computed from the old end.
    for (uint32_t p = 0; p < phys; ++p)
        put16(t, exPhy(node, p) + 4, static_cast<uint16_t>(*end + HL_TOPO_EX_HEAD + HL_TOPO_ENTRY * phys));
    *end += HL_TOPO_EX_HEAD + HL_TOPO_ENTRY * phys;
    return true;
}

uint32_t readEnclListExt(uint32_t ctrlId, std::unique_ptr<uint8_t[]>* list, uint32_t* size)
{
    const char* self = "VisitExpander";
    uint8_t probe[kEnclListProbe] = {};
    LibCommand cmd{};
    cmd.ctrlId = ctrlId;
    cmd.dataSize = sizeof probe;
    cmd.data = probe;
    // The list is read twice: a short probe learns the total size from its first word, then a
    // buffer of that size takes the whole list. A probe that does not answer HL_SUCCESS ends the
    // read.
    uint32_t status = GetEnclListFuncExt(ctrlId, &cmd);
    if (status != HL_SUCCESS)
        return status;
    uint32_t total = fieldAt<uint32_t>(probe, 0);
    // A smaller total is raised to the head's size, because visitSwitch copies a complete head out
    // of the buffer.
    if (total < sizeof(ZR_EXT_ENCL_LIST_HEAD))
        total = sizeof(ZR_EXT_ENCL_LIST_HEAD);
    list->reset(new (std::nothrow) uint8_t[total]());
    if (!*list) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pTmpEnclListExt] Memory allocation failed", self);
        return HL_ERR_NO_MEMORY;
    }
    cmd.dataSize = total;
    cmd.data = list->get();
    *size = total;
    return GetEnclListFuncExt(ctrlId, &cmd);
}

uint32_t visitSwitch(uint32_t ctrlId, Topology* t, uint32_t* end, uint32_t node, uint8_t port)
{
    const char* self = "VisitExpander";
    uint64_t sasAddr = get64(t, node + 8);
    CHLDebug_Log(HL_LOG_INFO, "%s: Explore Slot No. 0x%x", self, numPhysOf(t, node));
    std::unique_ptr<uint8_t[]> list;
    uint32_t size = 0;
    uint32_t status = readEnclListExt(ctrlId, &list, &size);
    if (status != HL_SUCCESS)
        return status;
    ZR_EXT_ENCL_LIST_HEAD head;
    std::memcpy(&head, list.get(), sizeof head);
    DeviceCache* cache = HlCacheOf(GetCtrl(ctrlId));
    uint32_t at = sizeof head;
    // Ends at the counted entries or where a fixed entry part no longer fits the buffer, whichever
    // comes first.
    for (uint32_t n = 0; n < head.count && at + sizeof(ZR_EXT_ENCL_ENTRY) <= size; ++n) {
        ZR_EXT_ENCL_ENTRY entry;
        std::memcpy(&entry, list.get() + at, sizeof entry);
        // Entries vary in length. One that gives length 0 is taken as the bare fixed part, so the
        // walk still moves forward.
        uint32_t next = at + (entry.length ? entry.length : sizeof entry);
        if (entry.subType == kSwitchLevelKind) {
            uint32_t slots = entry.slotCount & 0xFF;
            CHLDebug_Log(HL_LOG_INFO, "%s: pTopoEx->numPhy=%d", self, slots);
            if (slots == 0)
                CHLDebug_Log(HL_LOG_INFO, "%s: no slots to explore for DevHandle: 0x%x", self,
                             entry.deviceId);
            for (uint32_t s = 0; s < slots; ++s) {
                CHLDebug_Log(HL_LOG_INFO, "%s: slotNumCounter=%d", self, s);
                int visited = IsExpPhyVisited(t, s, sasAddr, port);
                // Reached when the switch is not in the table under this port or when the slot
                // number exceeds the flag array; the visit ends there.
                if (visited < 0)
                    return HL_ERR_INVALID_PARAMETER;
                if (visited)
                    continue;
                CHLDebug_Log(HL_LOG_INFO, "%s: Expander not visited: slot 0x%x", self, s);
                // A 16-bit device id per slot follows the fixed part, so slot 3 is found 6 bytes
                // behind it. The id must lie inside both the buffer and this entry; otherwise it
                // would be read from the next entry.
                uint32_t idAt = at + sizeof entry + 2 * s;
                if (idAt + 2 > size || idAt + 2 > next)
                    break;
                uint16_t id = fieldAt<uint16_t>(list.get(), idAt);
                // Id 0xFFFF is not looked up. A slot without a known drive is left unmarked and
                // its phy entry unchanged.
                ItPdInfo* pd = id == 0xFFFF || !cache ? nullptr : GetPdInfoByDeviceId(cache, id);
                if (!pd)
                    continue;
                CHLDebug_Log(HL_LOG_INFO, "%s: primary devicehandle found", self);
                uint8_t type = GetDeviceType(true, pd->deviceInfo & 0xF);
                setExPhy(t, node, s, type, static_cast<uint8_t>(s), 0);
                SetExpanderPhyVisited(t, s, sasAddr, port);
                CHLDebug_Log(HL_LOG_INFO, "%s: tmpSasAddr 0x%llX", self,
                             static_cast<unsigned long long>(pd->sasAddr));
                // A device type that gets no node of its own here leaves the phy pointing at the
                // next free position, as does an end device that no longer fits.
                uint32_t target = *end;
                if (type == HL_TOPO_SAS_END_DEVICE || type == HL_TOPO_PCIE_END_DEVICE) {
                    uint32_t ed = endDevice(t, end, pd->sasAddr, 0);
                    target = ed ? ed : *end;
                }
                // This write goes past the check inside setExPhy, so it repeats it: the list may
                // name more slots than the node was given.
                if (s < numPhysOf(t, node))
                    put16(t, exPhy(node, s) + 4, static_cast<uint16_t>(target));
            }
        }
        at = next;
    }
    return HL_SUCCESS;
}

// The handle of the expander with the node's address behind the port.
uint32_t expanderHandle(uint32_t ctrlId, uint64_t sasAddr, uint8_t port, uint8_t** page0, uint16_t* handle)
{
    const char* self = "VisitExpander";
    // 0xFFFF starts the enumeration; after that, each request asks for the handle following the
    // last one returned.
    uint16_t after = 0xFFFF;
    for (;;) {
        DevSel sel = HlSelector(ctrlId, after, HL_FORM_NEXT_HANDLE, after);
        CHLDebug_Log(HL_LOG_INFO, "%s: Before Sending GetSASExpanderPage0 ", self);
        uint32_t status = GetSASExpanderPage0(&sel, page0);
        if (status != HL_SUCCESS) {
            if ((status & ~HL_IOC_STATUS_FLAG) == 0x22)
                CHLDebug_Log(HL_LOG_ERROR, "%s: GetSASExpanderPage0 failed rval 0x%x", self, status);
            else
                CHLDebug_Log(HL_LOG_ERROR, "%s: GetSASExpanderPage0 Enumeration ended rval 0x%x", self,
                             status);
            return status;
        }
        MpiSasExpanderPage0 p = fieldAt<MpiSasExpanderPage0>(*page0, 0);
        CHLDebug_Log(HL_LOG_INFO, "%s: After Sending GetSASExpanderPage0 devHandle 0x%x", self, p.devHandle);
        // Both address and port must match, as in the expander table. On a match the page buffer
        // still holds this expander's page, from which visitSasExpander reads the phy count.
        if (p.sasAddress == sasAddr && p.physicalPort == port) {
            CHLDebug_Log(HL_LOG_INFO,
                         "%s: Match found SAS Address expanderDevHandle 0x%x pTopoEx->sasAddr:%llx ", self,
                         p.devHandle, static_cast<unsigned long long>(sasAddr));
            *handle = p.devHandle;
            return HL_SUCCESS;
        }
        // A controller that repeats a handle cannot loop the walk.
        if (p.devHandle == 0xFFFF || (after != 0xFFFF && p.devHandle <= after))
            return hlIocStatus(0x22);
        after = p.devHandle;
    }
}

uint32_t visitSasExpander(uint32_t ctrlId, Topology* t, uint32_t* end, uint32_t node, uint8_t port)
{
    const char* self = "VisitExpander";
    uint64_t sasAddr = get64(t, node + 8);
    PageBuffer page0(HL_SAS_EXPANDER_PAGE0_SIZE);
    if (!page0.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pSasExpPg0] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    PageBuffer other(HL_SAS_EXPANDER_PAGE0_SIZE);
    if (!other.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pTmpSasExpPg0] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    PageBuffer page1(HL_SAS_EXPANDER_PAGE1_SIZE);
    if (!page1.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pSasExpPg1] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    // The node stores an address and no handle, while the phy pages are requested by handle, so
    // the handle has to be found first.
    uint16_t handle = 0;
    uint32_t status = expanderHandle(ctrlId, sasAddr, port, page0.slot(), &handle);
    if (status != HL_SUCCESS)
        return status;
    uint8_t pagePhys = page0.get()[offsetof(MpiSasExpanderPage0, numPhys)];
    CHLDebug_Log(HL_LOG_INFO, "%s: DevHandle: 0x%x, NumPhys: 0x%x", self, handle, pagePhys);
    uint32_t phys = numPhysOf(t, node);
    // An expander without phys, in the page or in the node, counts as explored and is no error.
    if (pagePhys == 0 || phys == 0) {
        CHLDebug_Log(HL_LOG_INFO, "%s: no phy to explore for DevHandle: 0x%x", self, handle);
        return HL_SUCCESS;
    }
    DeviceCache* cache = HlCacheOf(GetCtrl(ctrlId));
    uint8_t nodeType = get8(t, node);
    // Bounded by the phys the node has entries for, not by the number in the page.
    for (uint32_t i = 0; i < phys; ++i) {
        CHLDebug_Log(HL_LOG_INFO, "%s: Explore Phy 0x%x", self, i);
        int visited = IsExpPhyVisited(t, i, sasAddr, port);
        if (visited < 0)
            return HL_ERR_INVALID_PARAMETER;
        // Phys that link back to the controller were marked in GetTopologyInfo. Skipping them
        // keeps their link-back entries from being overwritten.
        if (visited)
            continue;
        CHLDebug_Log(HL_LOG_INFO, "%s: Expander not visited: Phy 0x%x", self, i);
        DevSel sel = HlSelector(ctrlId, handle, HL_FORM_EXPANDER_PHY, handle);
        sel.phyNumber = static_cast<uint8_t>(i);
        CHLDebug_Log(HL_LOG_INFO, "%s: Before Sending GetSASExpanderPage1 for Phy 0x%x", self, i);
        status = GetSASExpanderPage1(&sel, page1.slot());
        if (status != HL_SUCCESS) {
            if (status == HL_ERR_INVALID_CTRL)
                CHLDebug_Log(HL_LOG_ERROR, "%s:Invalid controller", self);
            else
                CHLDebug_Log(HL_LOG_ERROR, "%s:GetSASExpanderPage1 failed; rval = 0x%X", self, status);
            // One unreadable phy page ends the visit of this expander; what was written for
            // earlier phys stays in the answer.
            return status;
        }
        CHLDebug_Log(HL_LOG_INFO, "%s: After GetSASExpanderPage1", self);
        MpiSasExpanderPage1 p1 = fieldAt<MpiSasExpanderPage1>(page1.get(), 0);
        uint8_t type = GetDeviceType(false, p1.attachedDeviceInfo & MPI_SAS_DEVICE_TYPE_MASK);
        CHLDebug_Log(HL_LOG_INFO, "%s: AttachedDeviceType 0x%x", self, type);
        // The offset is provisional: it names the place where a new node would go and is replaced
        // below once the attached device's node is known. If that node does not fit, this value
        // remains.
        setExPhy(t, node, i, type, p1.attachedPhyIdentifier, static_cast<uint16_t>(*end));
        SetExpanderPhyVisited(t, i, sasAddr, port);
        CHLDebug_Log(HL_LOG_INFO, "%s: if pSasExpPg1->AttachedDevHandle 0x%x", self, p1.attachedDevHandle);
        if (type == HL_NO_DEVICE)
            continue;
        uint64_t attached = 0;
        if (type == HL_TOPO_EDGE_EXPANDER || type == HL_TOPO_FANOUT_EXPANDER) {
            CHLDebug_Log(HL_LOG_INFO, "%s: 2. SASADD", self);
            DevSel by =
                HlSelector(ctrlId, p1.attachedDevHandle, HL_FORM_EXPANDER_HANDLE, p1.attachedDevHandle);
            // The phy page gives the neighbour's handle, but the table is keyed by address, so the
            // neighbour's own page 0 is read for it.
            status = GetSASExpanderPage0(&by, other.slot());
            if (status != HL_SUCCESS) {
                CHLDebug_Log(HL_LOG_ERROR, "%s: GetSASExpanderPage0 failed rval 0x%x", self, status);
                return status;
            }
            attached = fieldAt<MpiSasExpanderPage0>(other.get(), 0).sasAddress;
        } else {
            CHLDebug_Log(HL_LOG_INFO, "%s: 1. SASADD", self);
            ItPdInfo* pd = cache ? GetPdInfoByDeviceHandle(cache, p1.attachedDevHandle) : nullptr;
            if (pd) {
                CHLDebug_Log(HL_LOG_INFO, "%s: primary devicehandle found", self);
                attached = pd->sasAddr;
            } else if ((pd = cache ? GetPdInfoByAltDeviceHandle(cache, p1.attachedDevHandle) : nullptr)) {
                CHLDebug_Log(HL_LOG_INFO, "%s: alternate devicehandle found", self);
                // A device reached through its alternate handle is recorded with its alternate
                // address, so the node's two paths show different addresses. The primary one
                // stands in when no alternate is known.
                attached = pd->altSasAddr ? pd->altSasAddr : pd->sasAddr;
            } else {
                CHLDebug_Log(
                    HL_LOG_INFO,
                    "%s: pSasExpPg1->AttachedDevHandle 0x%x not present in the PD list; go to next phy", self,
                    p1.attachedDevHandle);
                // Takes back the entry written above, so no phy names a type without a device
                // behind it. The phy remains marked as visited.
                setExPhy(t, node, i, 0, 0, 0);
                continue;
            }
        }
        CHLDebug_Log(HL_LOG_INFO, "%s: tmpSasAddr 0x%llX", self, static_cast<unsigned long long>(attached));
        if (type == HL_TOPO_EDGE_EXPANDER || type == HL_TOPO_FANOUT_EXPANDER) {
            CHLDebug_Log(HL_LOG_INFO, "%s: Device attached to expander phy is expander", self);
            bool isNew = false;
            // An expander already in the table, such as the parent this one hangs from or one
            // reached over several phys, gives its existing node and is not written again.
            uint32_t child = AddTopoExpander(t, *end, attached, p1.physicalPort, &isNew);
            if (!child)
                continue;
            if (isNew) {
                // The count is asked of the expander itself through SMP. On failure it is 0, and
                // the node consists of its head alone.
                uint8_t childPhys = GetExpanderNumPhy(t, attached, p1.physicalPort);
                if (childPhys == 0)
                    CHLDebug_Log(HL_LOG_INFO, "%s: H", self);
                if (!writeExpanderNode(t, end, child, type, attached, childPhys,
                                       DeviceInfoToProtocolByte(p1.attachedDeviceInfo)))
                    continue;
            }
            // Links the child's phy back to this node. The phy is not marked visited, so the
            // child's own visit reads it again and finds this expander in the table. Recursion
            // still ends, because VisitExpander checks the visited flag of the whole expander.
            setExPhy(t, child, p1.attachedPhyIdentifier, nodeType, static_cast<uint8_t>(i),
                     static_cast<uint16_t>(node));
            // Replaces the provisional offset; for a child that existed before, that offset would
            // have named the wrong place.
            put16(t, exPhy(node, i) + 4, static_cast<uint16_t>(child));
        } else {
            // May move end or merely add a path to an existing node, so the returned offset is
            // used and not the old end.
            uint32_t ed = endDevice(t, end, attached, DeviceInfoToProtocolByte(p1.attachedDeviceInfo));
            if (ed)
                put16(t, exPhy(node, i) + 4, static_cast<uint16_t>(ed));
        }
    }
    return HL_SUCCESS;
}

}  // namespace

uint8_t GetDeviceType(bool isPCIe, uint32_t typeField)
{
    const char* self = "GetDeviceType";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry, isPCIe 0x%x, typeField 0x%x", self, isPCIe, typeField);
    static const int8_t kSas[] = {HL_NO_DEVICE, HL_TOPO_SAS_END_DEVICE, HL_TOPO_EDGE_EXPANDER,
                                  HL_TOPO_FANOUT_EXPANDER};
    // The -1 marks a field value with no type. For PCIe, 3 gives HL_TOPO_PCIE_END_DEVICE, while 2
    // is logged and answered as HL_NO_DEVICE, like a value of 4 or more.
    static const int8_t kPcie[] = {HL_NO_DEVICE, HL_TOPO_MANAGED_SWITCH, -1, HL_TOPO_PCIE_END_DEVICE};
    const int8_t* table = isPCIe ? kPcie : kSas;
    if (typeField < 4 && table[typeField] >= 0)
        return static_cast<uint8_t>(table[typeField]);
    if (isPCIe)
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: Invalid Type Field 0x%x, isPCIe %d", self, typeField, isPCIe);
    else
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: Invalid Type Field 0x%x ", self, typeField);
    return HL_NO_DEVICE;
}

uint8_t DeviceInfoToProtocolByte(uint32_t deviceInfo)
{
    // Entry b names the source bit that lands in bit b of the result. With deviceInfo 0x408, bit
    // 10 becomes bit 4 and bit 3 stays bit 3, giving 0x18.
    static const uint8_t kBits[] = {6, 5, 4, 3, 10, 9, 8, 7};
    uint8_t protocol = 0;
    for (uint8_t b = 0; b < 8; ++b)
        protocol |= static_cast<uint8_t>((deviceInfo >> kBits[b] & 1) << b);
    return protocol;
}

uint8_t PhyInfoToProtocolByte(uint32_t flags)
{
    // Bit 3 of the byte stays 0.
    static const int8_t kBits[] = {6, 5, 4, -1, 9, 8, 7, 3};
    uint8_t protocol = 0;
    // The flags are laid out differently from the device info, so the two tables cannot be
    // swapped: here 0x208 has bit 9 going to bit 4 and bit 3 to bit 7, which gives 0x90.
    for (uint8_t b = 0; b < 8; ++b)
        if (kBits[b] >= 0)
            protocol |= static_cast<uint8_t>((flags >> kBits[b] & 1) << b);
    return protocol;
}

uint16_t FindDeviceID(const Topology* This, uint64_t sasAddr)
{
    // Finds the drive by either of its addresses; a caller has to expect 0xFFFF for a device that
    // is not in the list.
    int i = pdIndexOf(This, sasAddr);
    if (i >= 0)
        return pdAt(This, static_cast<uint32_t>(i)).deviceId;
    CHLDebug_Log(HL_LOG_INFO, "%s: SAS Address not found in PD list: %-llX ", "FindDeviceID",
                 static_cast<unsigned long long>(sasAddr));
    return 0xFFFF;
}

// Sends REPORT GENERAL to the expander and reads the phy count from the response. A failed
// allocation, a failed request and a nonzero function result all answer 0, which callers cannot
// tell from an expander reporting no phys.
uint8_t GetExpanderNumPhy(Topology* This, uint64_t sasAddr, uint8_t port)
{
    const char* self = "GetExpanderNumPhy";
    std::unique_ptr<uint8_t[]> record(new (std::nothrow) uint8_t[kSmpRecordSize]());
    if (!record) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pSMPPassthru] Memory Alloc failed", self);
        return 0;
    }
    HlSmpRecord head{};
    head.sasAddress = sasAddr;
    head.direction = 2;
    head.phyId = port;
    head.responseLength = kSmpResponse;
    head.requestLength = kSmpRequest;
    std::memcpy(record.get(), &head, sizeof head);
    // The record reserves exactly four bytes for the request; a header of another size would not
    // match the length given in the head.
    static_assert(kSmpRequest == sizeof(SmpRequestHeader));
    putRecord(record.get() + sizeof head + kSmpResponse,
              SmpRequestHeader{SMP_FRAME_TYPE_REQUEST, SMP_REPORT_GENERAL, 0, 0});
    LibCommand cmd{};
    cmd.cmdType = HL_PASSTHRU_CMD_TYPE;
    cmd.cmd = 5;
    cmd.ctrlId = This->ctrlId;
    // The whole record: the pass-through refuses lengths beyond the data.
    cmd.dataSize = kSmpRecordSize;
    cmd.data = record.get();
    CHLDebug_Log(HL_LOG_INFO, "%s: Before sending Report General SMP", self);
    uint32_t status = SendSMPPassthru(&cmd, 1);
    uint8_t phys = 0;
    if (status == HL_ERR_INVALID_CTRL) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid controller", self);
    } else if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: SendSMPPassthru failed rval:0x%X", self, status);
    } else {
        uint8_t result = record[kSmpFunctionResult];
        // The count is meaningful when the expander accepted the function; otherwise 0 stands,
        // even though the log shows the raw byte.
        if (result == 0)
            phys = record[kSmpNumberOfPhys];
        CHLDebug_Log(HL_LOG_INFO, "%s: After Report General SMP. result = 0x%x (NumPhys:0x%x)", self, result,
                     record[kSmpNumberOfPhys]);
    }
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit: numPhys : 0x%x", self, phys);
    return phys;
}

// Looks through the PD list for the switch: the first device that is its own enclosure and has
// position kind 7. Without one it answers success and leaves both outputs untouched, so the caller
// must preset them. A listed device missing from the cache ends the search with an error.
uint32_t GetManagedSwitch(uint32_t ctrlId, Topology* This, uint64_t* sasAddr, uint16_t* slotCount)
{
    const char* self = "GetManagedSwitch";
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid ctrlID: 0x%x", self, ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    uint32_t count = 0;
    pdEntries(This, &count);
    for (uint32_t i = 0; i < count; ++i) {
        ZR_PD_ADDRESS a = pdAt(This, i);
        ItPdInfo* pd = GetPdInfoByDeviceId(HlCacheOf(ctrl), a.deviceId);
        if (!pd) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: Device not found: 0x%x", self, a.deviceId);
            return HL_ERR_DEVICE_NOT_FOUND;
        }
        if (a.deviceId != a.enclDeviceId || pd->enclosurePositionKind != kSwitchLevelKind)
            continue;
        CHLDebug_Log(HL_LOG_INFO, "%s: pdi->deviceId = 0x%x, pdi->enclDeviceId = 0x%x", self, a.deviceId,
                     a.enclDeviceId);
        uint8_t known = 0;
        uint16_t lowest = 0;
        *slotCount = GetEnclSlotCount(ctrlId, a.deviceId, nullptr, &known, &lowest, nullptr, 0, nullptr);
        CHLDebug_Log(HL_LOG_INFO, "%s: slotCount = %d", self, *slotCount);
        *sasAddr = pd->sasAddr;
        break;
    }
    return HL_SUCCESS;
}

// Must run before GetTopologyInfo, which takes the drive list from m_pPdList without checking it.
// Earlier results are dropped first, so the object can be used again.
uint32_t TopologyConstructor(Topology* This, LibCommand* plcp)
{
    const char* self = "TopologyConstructor";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry", self);
    This->ctrlId = plcp->ctrlId;
    This->answer.clear();
    This->count = 0;
    This->m_pPdVisited.clear();
    This->limit = 0;
    This->m_pPdList.reset(new (std::nothrow) uint8_t[HL_PD_LIST_SIZE]());
    if (!This->m_pPdList) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [This->m_pPdList] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    uint32_t status = GetPDListIT(plcp->ctrlId, This->m_pPdList.get(), HL_PD_LIST_SIZE);
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit rval = 0x%x", self, status);
    return status;
}

uint32_t VisitExpander(uint32_t ctrlId, Topology* This, uint32_t* end, uint32_t node, uint8_t port)
{
    const char* self = "VisitExpander";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry", self);
    // The check comes before any read of the node. Offsets below the node area would fall into the
    // head or the controller phy entries.
    if (node < HL_TOPO_NODES || node + HL_TOPO_EX_HEAD > This->answer.size()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pTopoEx] is NULL", self);
        return HL_ERR_NULL_POINTER;
    }
    uint64_t sasAddr = get64(This, node + 8);
    if (sasAddr == 0) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: pTopoEx->sasAddr is ZERO ", self);
        return HL_ERR_NULL_POINTER;
    }
    if (!end) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: ppBufferEnd is NULL", self);
        return HL_ERR_NULL_POINTER;
    }
    if (!GetCtrl(ctrlId)) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: Invalid ctrlID: 0x%x", self, ctrlId);
        return HL_ERR_INVALID_CTRL;
    }
    // Set before descending: two linked expanders name each other as attached, and without the
    // flag the recursion between them would not end.
    SetExpanderVisited(This, sasAddr, port);
    uint8_t type = get8(This, node);
    uint32_t status = type == HL_TOPO_MANAGED_SWITCH ? visitSwitch(ctrlId, This, end, node, port)
                                                     : visitSasExpander(ctrlId, This, end, node, port);
    if (status != HL_SUCCESS)
        return status;
    // The node's phys are gone through a second time once they have all been recorded, so this
    // expander's entries are complete before a child's visit adds nodes.
    uint32_t phys = numPhysOf(This, node);
    for (uint32_t i = 0; i < phys; ++i) {
        uint8_t attachedType = get8(This, exPhy(node, i));
        if (attachedType != HL_TOPO_EDGE_EXPANDER && attachedType != HL_TOPO_FANOUT_EXPANDER)
            continue;
        CHLDebug_Log(HL_LOG_INFO, "%s : Cascaded Enclosure: Phy 0x%x AttachedDeviceType 0x%x", self, i,
                     attachedType);
        uint32_t child = get16(This, exPhy(node, i) + 4);
        // An expander the answer or the table had no room for has no node.
        if (This->limit && child + HL_TOPO_EX_HEAD > *end)
            continue;
        // Without a recorded limit an expander entry must have a node inside the written part, so
        // an offset outside it is an error.
        if (child < HL_TOPO_NODES || child + HL_TOPO_EX_HEAD > *end) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: pTopoEx_new is null", self);
            return HL_ERR_NULL_POINTER;
        }
        uint64_t childAddr = get64(This, child + 8);
        CHLDebug_Log(HL_LOG_INFO, "%s: cascaded: SAS Address:%llx ", self,
                     static_cast<unsigned long long>(childAddr));
        // The port is handed down unchanged, so the child must be in the table under the same port
        // to be recognised.
        if (!IsExpVisited(This, childAddr, port))
            status = VisitExpander(ctrlId, This, end, child, port);
    }
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit", self);
    return status;
}

// Works in two passes over the controller phys. The first writes the phy entries and the directly
// attached nodes; the second visits the expanders and switches among them. The result is copied to
// the caller, and dataSize is set to the size of the answer.
uint32_t GetTopologyInfo(Topology* This, LibCommand* plcp)
{
    const char* self = "GetTopologyInfo";
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Entry", self);
    uint32_t ctrlId = plcp->ctrlId;
    auto phys = std::make_unique<ZR_SAS_PHY_CONNECTIONS>();
    uint32_t status = GetSASPhyConnection(ctrlId, phys.get(), 1);
    if (status != HL_SUCCESS) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetSASPhyConnection Failed rval 0x%x", self, status);
        return status;
    }
    auto lanes = std::make_unique<ZR_PCIE_LANE_CONNECTIONS>();
    bool lanesPresent = false;
    PageBuffer mfg9(HL_MFG_PAGE9_SIZE);
    if (!mfg9.ok()) {
        CHLDebug_Log(HL_LOG_ERROR, "%s: [pMnfPage9] Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    status = GetManufacturingPage9(ctrlId, mfg9.slot());
    if (status != HL_SUCCESS) {
        // Not fatal: the lanes are taken as absent and the SAS side is still reported. The status
        // is set anew before the second pass.
        CHLDebug_Log(HL_LOG_ERROR, "%s: GetManufacturingPage9 failed rval 0x%x", self, status);
    } else if (fieldAt<uint16_t>(mfg9.get(), kMfg9LanesWord) & kMfg9LanesBit) {
        lanesPresent = true;
        status = GetPCIeLaneConnection(ctrlId, lanes.get());
        if (status != HL_SUCCESS) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: GetPCIeLaneConnection Failed rval 0x%x", self, status);
            return status;
        }
    }
    CHLDebug_Log(HL_LOG_INFO, "%s: maxDataSize : 0x%llx", self,
                 static_cast<unsigned long long>(HL_TOPO_MAX_SIZE));
    // Allocated at full size and zeroed at once, so nodes can be written at any reserved offset,
    // and phy entries that are never reached read as zero.
    This->answer.assign(HL_TOPO_MAX_SIZE, 0);
    CHLDebug_Log(HL_LOG_INFO, "%s: TempDataBuffer and ppBufferEnd allocated", self);
    // The answer has room for 24 controller phys.
    uint32_t n = phys->count < HL_TOPO_MAX_PHYS ? phys->count : HL_TOPO_MAX_PHYS;
    put8(This, offsetof(HlTopologyHead, version), 1);
    put8(This, offsetof(HlTopologyHead, phyCount), static_cast<uint8_t>(n));
    uint32_t end = HL_TOPO_NODES;
    uint32_t pdCount = 0;
    pdEntries(This, &pdCount);
    if (pdCount == 0)
        CHLDebug_Log(HL_LOG_INFO, "%s: pd count is 0", self);
    // One mark per listed drive, at the same index. They must exist before the first endDevice
    // call; otherwise a drive with two paths would get two nodes.
    This->m_pPdVisited.assign(pdCount, TopoPdMark{});
    CHLDebug_Log(HL_LOG_INFO, "%s: m_pPdVisited allocated, numPhy = 0x%x", self, n);
    uint32_t laneCount = lanes->count < ZR_MAX_LANES ? lanes->count : ZR_MAX_LANES;
    auto laneOf = [&](uint32_t i) -> const ZR_PCIE_LANE_CONNECTION* {
        // A lane with wwid 0 has nothing attached and is treated like a lane that is not there.
        return lanesPresent && i < laneCount && lanes->lanes[i].wwid != 0 ? &lanes->lanes[i] : nullptr;
    };
    for (uint32_t i = 0; i < n; ++i) {
        const ZR_SAS_PHY_CONNECTION& phy = phys->phys[i];
        // Entry 0 is the head, so phy 0 has entry 1.
        uint32_t entry = HL_TOPO_ENTRY * (i + 1);
        // A phy with nothing attached keeps this value and points at the next free position.
        uint32_t node = end;
        if (phy.sasAddress) {
            put8(This, entry, phy.attachedPhy);
            uint8_t type = GetDeviceType(false, phy.info & 0x7);
            put8(This, entry + 1, type);
            CHLDebug_Log(HL_LOG_INFO, "%s: Phy:%d Attached DeviceType = 0x%x", self, i, type);
            uint8_t port = static_cast<uint8_t>(zrPhyPortNumber(phy.info));
            if (type == HL_TOPO_EDGE_EXPANDER || type == HL_TOPO_FANOUT_EXPANDER) {
                bool isNew = false;
                node = AddTopoExpander(This, end, phy.sasAddress, port, &isNew);
                CHLDebug_Log(HL_LOG_ERROR, "%s: Edge Expander : phyIdentifier[0x%x] = 0x%x", self, i,
                             phy.attachedPhy);
                // The order of the conditions matters: the SMP request and the new node come into
                // play just for an expander not seen before. A further phy of a wide port reuses
                // the node.
                if (node && isNew &&
                    !writeExpanderNode(This, &end, node, type, phy.sasAddress,
                                       GetExpanderNumPhy(This, phy.sasAddress, port),
                                       PhyInfoToProtocolByte(phy.info)))
                    node = 0;
                if (node) {
                    // Every controller phy of a wide port marks its own expander phy as a link
                    // back. The visited mark keeps visitSasExpander from replacing that entry with
                    // what the phy page reports.
                    setExPhy(This, node, phy.attachedPhy, HL_TOPO_LINK_BACK, static_cast<uint8_t>(i), 0);
                    SetExpanderPhyVisited(This, phy.attachedPhy, phy.sasAddress, port);
                }
            } else if (type == HL_TOPO_SAS_END_DEVICE) {
                node = endDevice(This, &end, phy.sasAddress, PhyInfoToProtocolByte(phy.info));
            }
        } else if (const ZR_PCIE_LANE_CONNECTION* lane = laneOf(i)) {
            put8(This, entry, static_cast<uint8_t>(lane->laneId & 0xFF));
            // The type sits in bits 2 to 5: a value of 0x0C gives 3, a PCIe end device.
            uint8_t type = GetDeviceType(true, lane->clockAndType >> 2 & 0xF);
            put8(This, entry + 1, type);
            if (type == HL_TOPO_SAS_END_DEVICE || type == HL_TOPO_PCIE_END_DEVICE) {
                node = endDevice(This, &end, lane->wwid, 0);
            } else if (type == HL_TOPO_MANAGED_SWITCH) {
                // Preset because GetManagedSwitch may write neither, and its status is not used
                // here. An address left at 0 makes VisitExpander answer HL_ERR_NULL_POINTER in the
                // second pass.
                uint64_t sasAddr = 0;
                uint16_t slots = 0;
                GetManagedSwitch(ctrlId, This, &sasAddr, &slots);
                // Bits 1 to 6 serve as the port in the table key, so a link value of 5 gives port
                // 2. The second pass must derive it the same way, or it would not find the entry.
                uint8_t link = static_cast<uint8_t>(lane->link >> 1 & 0x3F);
                bool isNew = false;
                node = AddTopoExpander(This, end, sasAddr, link, &isNew);
                if (node && isNew) {
                    CHLDebug_Log(HL_LOG_INFO, "%s: pTopoEx->numPhy = %d", self, slots);
                    if (!writeExpanderNode(This, &end, node, HL_TOPO_MANAGED_SWITCH, sasAddr, slots & 0xFF,
                                           0))
                        node = 0;
                }
                // The lane number names no slot of the switch: marking the
                // slot of that number visited would hide its drive.
                if (node)
                    setExPhy(This, node, i, HL_NO_DEVICE, static_cast<uint8_t>(i), 0);
            }
        } else {
            CHLDebug_Log(HL_LOG_INFO, "%s: attached device type is HL_NO_DEVICE", self);
        }
        // Node 0 means the table or the answer was full; the phy then gets the next free position.
        // The second pass skips it, because limit is set and no head fits before end.
        put16(This, entry + 2, static_cast<uint16_t>(node ? node : end));
    }
    status = HL_SUCCESS;
    // Starts after all direct phys are done, so every link back of a wide port is marked before
    // its expander's phys are read.
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t entry = HL_TOPO_ENTRY * (i + 1);
        uint8_t type = get8(This, entry + 1);
        // A SAS address takes precedence over a lane of the same index, as in the first pass.
        const ZR_PCIE_LANE_CONNECTION* lane = phys->phys[i].sasAddress ? nullptr : laneOf(i);
        if ((!phys->phys[i].sasAddress && !lane) ||
            (type != HL_TOPO_EDGE_EXPANDER && type != HL_TOPO_FANOUT_EXPANDER &&
             type != HL_TOPO_MANAGED_SWITCH))
            continue;
        CHLDebug_Log(HL_LOG_INFO, "%s: Explore Expander: Phy 0x%x : Type 0x%x", self, i, type);
        uint32_t node = get16(This, entry + 2);
        if (This->limit && node + HL_TOPO_EX_HEAD > end)
            continue;
        if (node < HL_TOPO_NODES || node + HL_TOPO_EX_HEAD > end) {
            CHLDebug_Log(HL_LOG_ERROR, "%s: inside for loop pTopoEx is null", self);
            status = HL_ERR_NULL_POINTER;
            // The error is noted and the remaining phys are still explored.
            continue;
        }
        uint8_t port = lane ? static_cast<uint8_t>(lane->link >> 1 & 0x3F)
                            : static_cast<uint8_t>(zrPhyPortNumber(phys->phys[i].info));
        // Several phys may lead to the same expander; the first one explores it and the others
        // find it visited.
        if (!IsExpVisited(This, get64(This, node + 8), port)) {
            CHLDebug_Log(HL_LOG_INFO, "%s: Will VisitExpander attached to HBA at Phy 0x%x and port 0x%x",
                         self, i, port);
            status = VisitExpander(ctrlId, This, &end, node, port);
        }
    }
    // A limit reached on the way is not hidden by a later success.
    if (status == HL_SUCCESS && This->limit)
        status = This->limit;
    put16(This, offsetof(HlTopologyHead, totalLength), static_cast<uint16_t>(end));
    // A buffer that is too small receives the first dataSize bytes together with an error. The
    // head's totalLength and the new dataSize give the full size, so the caller can repeat the
    // request with enough room.
    if (plcp->dataSize < end) {
        std::memcpy(plcp->data, This->answer.data(), plcp->dataSize);
        CHLDebug_Log(HL_LOG_ERROR, "%s: Error: Data buffer not large enough: Need:%d  Got:%d", self, end,
                     plcp->dataSize);
        status = HL_ERR_INCORRECT_DATA_SIZE;
    } else {
        CHLDebug_DumpBuffer(HL_LOG_DUMP, "Topology", This->answer.data(), end);
        std::memcpy(plcp->data, This->answer.data(), end);
    }
    // Set in both cases, and after the copy, which still needs the caller's original size.
    plcp->dataSize = end;
    This->answer.clear();
    This->m_pPdVisited.clear();
    // The drive list is gone after this, so another run needs TopologyConstructor first.
    This->m_pPdList.reset();
    CHLDebug_Log(HL_LOG_ENTRY, "%s: Exit", self);
    return status;
}

uint32_t GetTopology(LibCommand* plcp)
{
    // Checked here because GetTopologyInfo copies into the buffer without a test of its own.
    if (!plcp->data)
        return HL_ERR_NULL_POINTER;
    auto topology = std::make_unique<Topology>();
    uint32_t status = TopologyConstructor(topology.get(), plcp);
    if (status != HL_SUCCESS)
        return status;
    return GetTopologyInfo(topology.get(), plcp);
}

namespace {

// Whether the device id sits below the node; each expander is searched once.
bool below(const uint8_t* answer, uint32_t size, uint32_t node, uint16_t deviceId,
           std::vector<uint32_t>* seen)
{
    // Four bytes are enough for the type, the phy count and an end device's id; phy entries are
    // checked one by one below.
    if (node < HL_TOPO_NODES || node + 4 > size)
        return false;
    uint8_t type = answer[node];
    if (type == HL_TOPO_SAS_END_DEVICE || type == HL_TOPO_PCIE_END_DEVICE)
        return fieldAt<uint16_t>(answer, node + 2) == deviceId;
    if (type != HL_TOPO_EDGE_EXPANDER && type != HL_TOPO_FANOUT_EXPANDER && type != HL_TOPO_MANAGED_SWITCH)
        return false;
    // Needed for termination as well as speed: an expander's phy towards its parent holds the
    // parent's node, so the search would otherwise run up and down between them.
    for (uint32_t s : *seen)
        if (s == node)
            return false;
    seen->push_back(node);
    uint32_t phys = answer[node + 1];
    for (uint32_t p = 0; p < phys && exPhy(node, p) + HL_TOPO_ENTRY <= size; ++p) {
        uint32_t at = exPhy(node, p);
        // Neither kind leads downwards. The offset of an empty phy merely names where the next
        // node was going to be, which may now be an unrelated device.
        if (answer[at] == HL_NO_DEVICE || answer[at] == HL_TOPO_LINK_BACK)
            continue;
        if (below(answer, size, fieldAt<uint16_t>(answer, at + 4), deviceId, seen))
            return true;
    }
    return false;
}

}  // namespace

// Builds a complete topology and searches it below each controller phy in turn, so every call
// costs a full exploration. The first phy that leads to the drive sets the one bit of the result;
// on any error the bitmap stays 0.
uint32_t GetConnectedPortBitmap(uint32_t ctrlId, uint16_t devHandle, uint8_t* portBitmap)
{
    const char* self = "GetConnectedPortBitmap";
    *portBitmap = 0;
    HlController* ctrl = GetCtrl(ctrlId);
    if (!ctrl)
        return HL_ERR_INVALID_CTRL;
    // The answer names drives by their device id.
    DeviceCache* cache = HlCacheOf(ctrl);
    // The handle may be that of either port of a drive, so the alternate handles are tried second.
    ItPdInfo* pd = GetPdInfoByDeviceHandle(cache, devHandle);
    if (!pd)
        pd = GetPdInfoByAltDeviceHandle(cache, devHandle);
    if (!pd)
        return HL_ERR_DEVICE_NOT_FOUND;
    uint16_t deviceId = pd->DeviceId;
    std::unique_ptr<uint8_t[]> answer(new (std::nothrow) uint8_t[HL_TOPO_MAX_SIZE]());
    if (!answer) {
        CHLDebug_Log(HL_LOG_ERROR, "%s:  Memory alloc failed", self);
        return HL_ERR_NO_MEMORY;
    }
    LibCommand cmd{};
    cmd.cmdType = HL_CTRL_CMD_TYPE;
    cmd.cmd = 6;
    cmd.ctrlId = ctrlId;
    cmd.dataSize = HL_TOPO_MAX_SIZE;
    cmd.data = answer.get();
    uint32_t status = GetTopology(&cmd);
    // A topology cut short by a limit also ends here, so an incomplete answer is never searched.
    if (status != HL_SUCCESS)
        return status;
    uint32_t size = cmd.dataSize < HL_TOPO_MAX_SIZE ? cmd.dataSize : HL_TOPO_MAX_SIZE;
    uint32_t ports = recordAt<HlTopologyHead>(answer.get()).phyCount;
    // Shared by all phys: an expander searched in vain through phy 0 is not searched again through
    // phy 1. No hit is lost, because the first one returns at once.
    std::vector<uint32_t> seen;
    for (uint32_t i = 0; i < ports && i < HL_TOPO_MAX_PHYS; ++i) {
        // A phy with nothing attached points at the answer's end of its time.
        uint8_t type = answer[HL_TOPO_ENTRY * (i + 1) + 1];
        if (type == HL_NO_DEVICE || type == HL_TOPO_LINK_BACK)
            continue;
        uint32_t node = fieldAt<uint16_t>(answer.get(), HL_TOPO_ENTRY * (i + 1) + 2);
        if (!below(answer.get(), size, node, deviceId, &seen))
            continue;
        // The byte names ports 0 to 7.
        if (i >= 8)
            return HL_ERR_INVALID_PARAMETER;
        *portBitmap = static_cast<uint8_t>(1u << i);
        // A drive behind phy 3 gives 0x08. Should it be reachable over phys 2 and 3, phy 2 alone
        // is reported, as 0x04.
        return HL_SUCCESS;
    }
    return HL_ERR_DEVICE_NOT_FOUND;
}
