// The SAS domain behind a controller walked with SMP REPORT GENERAL and
// DISCOVER from the controller's own PHYs, depth first, to find the
// expanders that carry each enclosure's SES device; the controller ports of
// a zoned expander; and the port name of a backplane from its SES element
// descriptors.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "base/CtMessage.h"
#include "base/DebugLog.h"
#include "cli/CpController.h"
#include "commands/raid/enclosure/ShowEncInfoCp.h"
#include "mfi/DcmdRequest.h"
#include "records/RecordBytes.h"
#include "records/hostlink/HlEnclSummary.h"
#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/scsi/SesPages.h"
#include "records/scsi/SmpFrames.h"
#include "transport/Controller.h"
#include "transport/MfiDpParams.h"
#include "transport/SMPMfiDpParams.h"

namespace {

// The response length REPORT GENERAL asks for, in dwords.
constexpr uint8_t kReportGeneralDwords = 0x11;
constexpr uint32_t kMaxPdAddresses = 2048;

// Node protocol flags.
constexpr uint8_t kSspTarget = 0x10;
constexpr uint8_t kStpTarget = 0x20;
constexpr uint8_t kSataDevice = 0x80;

uint8_t flagsFromDiscover(const SmpDiscoverResponse& response)
{
    const uint8_t initiators = response.attachedInitiators;
    const uint8_t targets = response.attachedTargets;
    uint8_t flags = 0;
    if (initiators & SMP_PROTOCOL_SSP)
        flags |= 0x01;
    if (initiators & SMP_PROTOCOL_STP)
        flags |= 0x02;
    if (initiators & SMP_PROTOCOL_SMP)
        flags |= 0x04;
    if (initiators & SMP_PROTOCOL_SATA)
        flags |= 0x08;
    if (targets & SMP_PROTOCOL_SSP)
        flags |= kSspTarget;
    if (targets & SMP_PROTOCOL_STP)
        flags |= kStpTarget;
    if (targets & SMP_PROTOCOL_SMP)
        flags |= 0x40;
    if (targets & SMP_PROTOCOL_SATA)
        flags |= kSataDevice;
    return flags;
}

uint8_t flagsFromPhyConnection(uint32_t info)
{
    uint8_t flags = 0;
    if (info >> 6 & 1)
        flags |= 0x01;
    if (info >> 5 & 1)
        flags |= 0x02;
    if (info >> 4 & 1)
        flags |= 0x04;
    if (info >> 9 & 1)
        flags |= kSspTarget;
    if (info >> 8 & 1)
        flags |= kStpTarget;
    if (info >> 7 & 1)
        flags |= 0x40;
    if (info >> 3 & 1)
        flags |= kSataDevice;
    return flags;
}

}  // namespace

uint8_t ShowEncInfoCp::mapDeviceType(uint8_t attachedType)
{
    switch (attachedType) {
    case 1:
        return kEndDevice;
    case 2:
        return kEdge;
    case 3:
        return kFanout;
    default:
        return kNone;
    }
}

uint64_t ShowEncInfoCp::reverseBytes(const Be64& field) { return field.get(); }

int ShowEncInfoCp::fetchPdList(CpController* controller)
{
    debugLog(3, "Entering ShowEncInfoCp::fetchPdList");
    Controller* target = controller->getController();
    uint8_t head[32] = {};
    int rc = sendDcmd(target, ZR_DCMD_PD_GET_LIST, DcmdMailbox::zero(), head, sizeof head);
    if (rc != 0)
        return rc;
    ZR_PD_LIST list;
    std::memcpy(&list, head, sizeof list);
    if (list.count > kMaxPdAddresses) {
        debugLog(4, "ShowEncInfoCp::fetchPdList count %u beyond %u", list.count, kMaxPdAddresses);
        return -1;
    }
    uint32_t size = sizeof(ZR_PD_LIST) + sizeof(ZR_PD_ADDRESS) * list.count;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size]());
    if (!buffer)
        return -1;
    rc = sendDcmd(target, ZR_DCMD_PD_GET_LIST, DcmdMailbox::zero(), buffer.get(), size, size);
    if (rc != 0)
        return rc;
    std::memcpy(&list, buffer.get(), sizeof list);
    uint32_t count = std::min<uint32_t>(list.count, (size - sizeof list) / sizeof(ZR_PD_ADDRESS));
    pdAddresses.clear();
    for (uint32_t i = 0; i < count; ++i) {
        ZR_PD_ADDRESS e;
        std::memcpy(&e, buffer.get() + sizeof list + i * sizeof e, sizeof e);
        pdAddresses.push_back({e.deviceId, e.enclDeviceId, {e.sasAddr[0], e.sasAddr[1]}});
    }
    return 0;
}

int ShowEncInfoCp::GetExpanderNumPhy(CpController* controller, uint64_t sasAddress,
                                     std::vector<uint8_t>* response, uint64_t* logicalId)
{
    debugLog(3, "Entering ShowEncInfoCp::GetExpanderNumPhy");
    SmpRequestHeader request{SMP_FRAME_TYPE_REQUEST, SMP_REPORT_GENERAL, kReportGeneralDwords, 0};
    std::vector<uint8_t> answer(SMP_RESPONSE_BUFFER_SIZE, 0);
    SMPMfiDpParams params(MFI_CMD_SMP, sasAddress, HL_DIR_BOTH, &request, answer.data(), sizeof request,
                          SMP_RESPONSE_BUFFER_SIZE, SMP_REPORT_GENERAL, SMP_FRAME_TYPE_REQUEST, 0,
                          SMP_TIMEOUT, 0, 0, 0);
    int rc = controller->getController()->execute(&params);
    if (rc != 0)
        return 0;
    const auto general = recordAt<SmpReportGeneralResponse>(answer.data());
    *logicalId = reverseBytes(general.enclosureLogicalIdentifier);
    uint8_t zoning = general.zoning;
    debugLog(
        4,
        "ShowEncInfoCp::GetExpanderNumPhy zoning enabled %d supported %d presence asserted %d supported %d "
        "locked %d zone groups %d",
        zoning & 1, zoning >> 1 & 1, zoning >> 2 & 1, zoning >> 3 & 1, zoning >> 4 & 1, zoning >> 6 & 3);
    *response = std::move(answer);
    return general.numberOfPhys;
}

int ShowEncInfoCp::sendDiscover(CpController* controller, uint64_t sasAddress, uint8_t phy, uint8_t* response)
{
    SmpPhyRequest request{};
    request.header = {SMP_FRAME_TYPE_REQUEST, SMP_DISCOVER, 0, 0};
    request.phyIdentifier = phy;
    discovered.emplace_back(sasAddress, phy);
    SMPMfiDpParams params(MFI_CMD_SMP, sasAddress, HL_DIR_BOTH, &request, response, sizeof request,
                          SMP_RESPONSE_BUFFER_SIZE, SMP_DISCOVER, SMP_FRAME_TYPE_REQUEST, 0, SMP_TIMEOUT, 0,
                          0, 0);
    return controller->getController()->execute(&params);
}

int ShowEncInfoCp::addExpanderNode(CpController* controller, uint8_t type, uint64_t sasAddress, uint16_t port,
                                   uint8_t flags)
{
    std::vector<uint8_t> response;
    uint64_t logicalId = 0;
    int count = GetExpanderNumPhy(controller, sasAddress, &response, &logicalId);
    if (static_cast<size_t>(count) > kMaxExpanderPhys) {
        debugLog(4, "ShowEncInfoCp::getTopology expander 0x%llx has %d PHYs, %zu are walked",
                 static_cast<unsigned long long>(sasAddress), count, kMaxExpanderPhys);
        count = static_cast<int>(kMaxExpanderPhys);
    }
    Node node;
    node.type = type;
    node.flags = flags;
    node.sasAddress = sasAddress;
    node.logicalId = logicalId;
    node.zoning = !response.empty() ? (recordAt<SmpReportGeneralResponse>(response.data()).zoning & 1) : 0;
    node.port = port;
    node.phys.resize(static_cast<size_t>(count));
    nodes.push_back(std::move(node));
    return static_cast<int>(nodes.size() - 1);
}

int ShowEncInfoCp::findIfVisited(int candidate, uint64_t sasAddress, uint16_t port)
{
    for (size_t k = 0; k < pdAddresses.size(); ++k) {
        if (pdAddresses[k].sasAddress[0] != sasAddress && pdAddresses[k].sasAddress[1] != sasAddress)
            continue;
        VisitedDevice& v = visitedDevices[k];
        if (v.visited && v.port == port)
            return v.node;
        v.visited = 1;
        v.node = candidate;
        v.port = port;
        return candidate;
    }
    return candidate;
}

uint16_t ShowEncInfoCp::findDeviceID(uint64_t sasAddress, uint64_t logicalId, uint16_t port)
{
    for (const PdAddress& a : pdAddresses)
        if (a.sasAddress[0] == sasAddress || a.sasAddress[1] == sasAddress)
            return a.deviceId;
    for (uint32_t i = 0; i < SASLoopCount; ++i)
        if (eMapPtr[i].port == port && eMapPtr[i].logicalId == logicalId)
            return eMapPtr[i].enclId;
    return 255;
}

int ShowEncInfoCp::findExpander(int candidate, uint64_t sasAddress)
{
    for (const ExpanderTableEntry& e : expanderTable)
        if (e.sasAddress == sasAddress)
            return e.node;
    if (expanderTable.size() >= kMaxExpanders) {
        debugLog(4, "ShowEncInfoCp::findExpander more than %zu expanders, 0x%llx left out", kMaxExpanders,
                 static_cast<unsigned long long>(sasAddress));
        return -1;
    }
    ExpanderTableEntry entry{};
    entry.node = candidate;
    entry.sasAddress = sasAddress;
    expanderTable.push_back(entry);
    return candidate;
}

void ShowEncInfoCp::SetExpanderVisited(uint64_t sasAddress)
{
    for (ExpanderTableEntry& e : expanderTable)
        if (e.sasAddress == sasAddress) {
            e.visited = 1;
            return;
        }
}

bool ShowEncInfoCp::IsExpVisited(uint64_t sasAddress)
{
    for (const ExpanderTableEntry& e : expanderTable)
        if (e.sasAddress == sasAddress)
            return e.visited != 0;
    return false;
}

void ShowEncInfoCp::SetExpanderPhyVisited(uint64_t sasAddress, uint8_t phy)
{
    if (phy >= kMaxExpanderPhys)
        return;
    for (ExpanderTableEntry& e : expanderTable)
        if (e.sasAddress == sasAddress) {
            e.phyVisited[phy] = 1;
            return;
        }
}

bool ShowEncInfoCp::IsExpPhyVisited(uint64_t sasAddress, uint8_t phy)
{
    if (phy >= kMaxExpanderPhys)
        return false;
    for (const ExpanderTableEntry& e : expanderTable)
        if (e.sasAddress == sasAddress)
            return e.phyVisited[phy] != 0;
    return false;
}

bool ShowEncInfoCp::isValidToAddThisDevice(uint16_t enclId, uint64_t logicalId, uint64_t sasAddress,
                                           uint16_t port)
{
    bool sesDevice = false;
    for (const PdAddress& a : pdAddresses)
        if (a.deviceId == a.enclDeviceId && a.deviceId == enclId)
            sesDevice = true;
    if (!sesDevice)
        return false;
    for (uint32_t i = 0; i < SASLoopCount; ++i)
        if (eMapPtr[i].logicalId == logicalId && eMapPtr[i].sasAddress == sasAddress &&
            eMapPtr[i].port == port)
            return false;
    return true;
}

int ShowEncInfoCp::getTopology(CpController* controller)
{
    debugLog(3, "Entering ShowEncInfoCp::getTopology");
    nodes.clear();
    expanderTable.clear();
    visitedDevices.clear();
    pdAddresses.clear();
    eMapPtr.clear();
    discovered.clear();
    SASLoopCount = 0;
    endDevices = 0;
    int rc = fetchPdList(controller);
    if (rc != 0)
        return rc;
    auto record = std::make_unique<ZR_SAS_PHY_CONNECTIONS>();
    std::memset(record.get(), 0, sizeof *record);
    rc = sendDcmd(controller->getController(), ZR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS, DcmdMailbox::zero(),
                  record.get(), sizeof *record);
    if (rc != 0) {
        pdAddresses.clear();
        return rc;
    }
    visitedDevices.assign(pdAddresses.size(), VisitedDevice{});
    size_t phyCount = record->count & 0xFF;
    if (phyCount > kMaxControllerPhys) {
        debugLog(4, "ShowEncInfoCp::getTopology %zu controller PHYs, %zu are walked", phyCount,
                 kMaxControllerPhys);
        phyCount = kMaxControllerPhys;
    }
    Node root;
    root.type = kController;
    root.phys.resize(phyCount);
    nodes.push_back(root);

    for (size_t p = 0; p < phyCount; ++p) {
        const ZR_SAS_PHY_CONNECTION& entry = record->phys[p];
        nodes[0].phys[p].type = kNone;
        if (entry.connectorIndex == ZR_CONNECTOR_NONE && entry.sasAddress == 0) {
            nodes[0].phys[p].flags |= 1;
            continue;
        }
        if (entry.sasAddress == 0)
            continue;
        uint8_t type = mapDeviceType(entry.info & 7);
        nodes[0].phys[p].attachedPhy = entry.attachedPhy;
        nodes[0].phys[p].type = type;
        auto port = static_cast<uint16_t>(zrPhyPortNumber(entry.info));
        int candidate = static_cast<int>(nodes.size());
        if (type == kEndDevice) {
            int node = findIfVisited(candidate, entry.sasAddress, port);
            if (node == candidate) {
                Node device;
                device.type = kEndDevice;
                device.deviceId = findDeviceID(entry.sasAddress, 0, port);
                device.pathCount = 1;
                device.paths[0] = entry.sasAddress;
                device.flags = flagsFromPhyConnection(entry.info);
                nodes.push_back(device);
            } else if (node >= 0) {
                Node& known = nodes[static_cast<size_t>(node)];
                if (known.pathCount < 2)
                    known.paths[known.pathCount] = entry.sasAddress;
                ++known.pathCount;
            }
            nodes[0].phys[p].link = node;
        } else if (type == kEdge || type == kFanout) {
            int node = findExpander(candidate, entry.sasAddress);
            if (node < 0)
                continue;
            if (node == candidate)
                addExpanderNode(controller, type, entry.sasAddress, port, flagsFromPhyConnection(entry.info));
            Node& expander = nodes[static_cast<size_t>(node)];
            if (entry.attachedPhy < expander.phys.size())
                expander.phys[entry.attachedPhy] = {static_cast<uint8_t>(p), kController, 0, 0};
            SetExpanderPhyVisited(entry.sasAddress, entry.attachedPhy);
            nodes[0].phys[p].link = node;
        }
    }

    rc = 0;
    for (size_t p = 0; p < phyCount; ++p) {
        const NodePhy phy = nodes[0].phys[p];
        if (record->phys[p].sasAddress == 0 || (phy.type != kFanout && phy.type != kEdge) || phy.link < 0)
            continue;
        if (!IsExpVisited(nodes[static_cast<size_t>(phy.link)].sasAddress))
            rc = VisitExpander(phy.link, controller);
    }
    endDevices = static_cast<size_t>(
        std::count_if(nodes.begin(), nodes.end(), [](const Node& n) { return n.type == kEndDevice; }));
    debugLog(4, "ShowEncInfoCp::getTopology %zu nodes, %u expander map entries", nodes.size(), SASLoopCount);
    nodes.clear();
    pdAddresses.clear();
    visitedDevices.clear();
    return rc;
}

int ShowEncInfoCp::VisitExpander(int expander, CpController* controller)
{
    const auto n = static_cast<size_t>(expander);
    const uint64_t address = nodes[n].sasAddress;
    SetExpanderVisited(address);
    const size_t phyCount = nodes[n].phys.size();
    for (size_t i = 0; i < phyCount; ++i) {
        const auto phy = static_cast<uint8_t>(i);
        if (IsExpPhyVisited(address, phy))
            continue;
        std::vector<uint8_t> answer(SMP_RESPONSE_BUFFER_SIZE, 0);
        int rc = sendDiscover(controller, address, phy, answer.data());
        if (rc != 0) {
            printMessage(kPrintText, "Return Code:");
            printMessage(kPrintNumber, rc);
            return rc;
        }
        const auto response = recordAt<SmpDiscoverResponse>(answer.data());
        uint8_t type = mapDeviceType(smpAttachedDeviceType(response));
        nodes[n].phys[i].type = type;
        nodes[n].phys[i].attachedPhy = response.attachedPhyIdentifier;
        SetExpanderPhyVisited(address, phy);
        uint64_t attached = reverseBytes(response.attachedSasAddress);
        int candidate = static_cast<int>(nodes.size());
        const uint16_t port = nodes[n].port;
        const uint64_t logicalId = nodes[n].logicalId;
        if (type == kEndDevice) {
            int node = findIfVisited(candidate, attached, port);
            if (node == candidate) {
                Node device;
                device.type = kEndDevice;
                device.deviceId = findDeviceID(attached, logicalId, port);
                device.flags = flagsFromDiscover(response);
                if (response.virtualPhy & SMP_VIRTUAL_PHY) {
                    bool target = (device.flags & (kSspTarget | kStpTarget | kSataDevice)) != 0;
                    if (target || isValidToAddThisDevice(device.deviceId, logicalId, address, port)) {
                        nodes[n].enclDeviceId = device.deviceId;
                        if (eMapPtr.size() < kMaxExpanders) {
                            eMapPtr.push_back({address, logicalId, device.deviceId,
                                               static_cast<uint16_t>(phyCount), port,
                                               static_cast<uint8_t>(nodes[n].zoning)});
                            SASLoopCount = static_cast<uint32_t>(eMapPtr.size());
                        } else {
                            debugLog(4, "ShowEncInfoCp::VisitExpander expander map full, 0x%llx left out",
                                     static_cast<unsigned long long>(address));
                        }
                    }
                }
                device.pathCount = 1;
                device.paths[0] = attached;
                nodes.push_back(device);
            } else if (node >= 0) {
                Node& known = nodes[static_cast<size_t>(node)];
                if (known.pathCount < 2)
                    known.paths[known.pathCount] = attached;
                ++known.pathCount;
            }
            nodes[n].phys[i].link = node;
        } else if (type == kEdge || type == kFanout) {
            int node = findExpander(candidate, attached);
            if (node < 0)
                continue;
            if (node == candidate)
                addExpanderNode(controller, type, attached, port, flagsFromDiscover(response));
            Node& child = nodes[static_cast<size_t>(node)];
            uint8_t back = nodes[n].phys[i].attachedPhy;
            if (back < child.phys.size())
                child.phys[back] = {phy, nodes[n].type, expander, 0};
            nodes[n].phys[i].link = node;
        }
    }
    int status = 0;
    for (size_t i = 0; i < phyCount; ++i) {
        const NodePhy phy = nodes[n].phys[i];
        if ((phy.type != kFanout && phy.type != kEdge) || phy.link < 0)
            continue;
        if (!IsExpVisited(nodes[static_cast<size_t>(phy.link)].sasAddress))
            status = VisitExpander(phy.link, controller);
    }
    return status;
}

int ShowEncInfoCp::populatePortNumber(uint64_t sasAddress, uint8_t ports[kEnclosurePorts],
                                      ZR_SAS_PHY_CONNECTIONS record)
{
    size_t next = 0;
    size_t count = std::min<size_t>(record.count & 0xFFFF, ZR_MAX_PHYS);
    for (size_t i = 0; i < count; ++i) {
        const ZR_SAS_PHY_CONNECTION& e = record.phys[i];
        if (e.sasAddress != sasAddress || (e.info & 7) != 2 || !zrPhyPortValid(e.info))
            continue;
        auto port = static_cast<uint8_t>(zrPhyPortNumber(e.info));
        if (std::find(ports, ports + kEnclosurePorts, port) != ports + kEnclosurePorts)
            continue;
        if (next >= kEnclosurePorts) {
            debugLog(4, "ShowEncInfoCp::populatePortNumber a fifth port %d is left out", port);
            continue;
        }
        ports[next++] = port;
    }
    return 0;
}

int ShowEncInfoCp::getEnclosurePortName(uint8_t ctrl, uint16_t enclId, std::string& out,
                                        CpController* controller)
{
    debugLog(3, "Entering ShowEncInfoCp::getEnclosurePortName");
    std::unique_ptr<uint8_t[]> summary(new (std::nothrow) uint8_t[kSesPageReadLength]());
    if (!summary) {
        debugLog(4, "Memory allocation Failed.");
        return -1;
    }
    if (GetEnclStatusExFunc(ctrl, enclId, kSesPageReadLength, summary.get(), controller) != 0) {
        debugLog(4, "Failed to get Enclosure status Information");
        return -1;
    }
    std::unique_ptr<uint8_t[]> page(new (std::nothrow) uint8_t[kSesPageReadLength]());
    if (!page)
        return -1;
    int rc = GetEnclosurePages(ctrl, enclId, kSesElementDescriptorPage, kSesPageReadLength, page.get(),
                               controller);
    if (rc != 0)
        return rc;
    EnclStatusEx head;
    std::memcpy(&head, summary.get(), sizeof head);
    size_t at = 16;
    for (unsigned t = 1; t < kSesSasConnector; ++t)
        at += 4u * head.counts[t - 1];
    std::vector<std::string> texts;
    for (unsigned k = 0; k < head.counts[kSesSasConnector - 1]; ++k) {
        if (at + sizeof(SesElementDescriptorHeader) > kSesPageReadLength)
            break;
        const auto descriptor = recordAt<SesElementDescriptorHeader>(page.get() + at);
        const size_t textStart = at + sizeof descriptor;
        size_t length = descriptor.descriptorLength.get();
        if (length) {
            std::string text;
            for (size_t i = 0; i < length && textStart + i < kSesPageReadLength && text.size() < 63; ++i) {
                char c = static_cast<char>(page[textStart + i]);
                if (c == '\0')
                    break;
                text += c;
            }
            texts.push_back(text);
        }
        at = textStart + length;
    }
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    if (texts.empty())
        texts.emplace_back();
    out.clear();
    for (size_t i = 0; i < texts.size(); ++i)
        out += (i ? " & " : "") + texts[i];
    return 0;
}
