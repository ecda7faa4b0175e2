/*
 * Reads configuration pages that describe attached devices, enclosures and expanders. Each reader
 * turns the selector into a page address, hands it to HlReadPage with the fixed identity of its
 * page, logs the decoded fields on success and returns the status unchanged. The address helpers
 * give the form number its meaning, and the same number means different things to different
 * helpers, so a selector must be built for the page it is used with. The expander readers take the
 * handle from targetId and ignore the handle field.
 */
#include "hba/library/HlDevicePages.h"

#include <cstring>

#include "hba/library/HlBytes.h"
#include "hba/library/HlDebug.h"
#include "records/hostlink/HlStatus.h"
#include "records/mpi/MpiDevicePages.h"

namespace {

constexpr const char* kStars = "%s: **********************************************************";

// In each of these identities the third value is the page number and the fourth the nominal size
// the reader asks for. Both must agree with the record type that the matching reader later lays
// over the buffer.
constexpr HlPageIdentity kSasDevicePage0{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_SAS_DEVICE, 0,
                                         HL_SAS_DEVICE_PAGE0_SIZE, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr HlPageIdentity kPcieDevicePage0{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_PCIE_DEVICE, 0,
                                          HL_PCIE_DEVICE_PAGE0_SIZE, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr HlPageIdentity kPcieDevicePage2{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_PCIE_DEVICE, 2,
                                          HL_PCIE_DEVICE_PAGE2_SIZE, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr HlPageIdentity kSasEnclosurePage0{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_ENCLOSURE, 0,
                                            HL_SAS_ENCLOSURE_PAGE0_SIZE, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr HlPageIdentity kSasExpanderPage0{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_SAS_EXPANDER, 0,
                                           HL_SAS_EXPANDER_PAGE0_SIZE, MPI_CONFIG_ACTION_READ_CURRENT};
constexpr HlPageIdentity kSasExpanderPage1{MPI_PAGE_TYPE_EXTENDED, MPI_EXT_PAGE_SAS_EXPANDER, 1,
                                           HL_SAS_EXPANDER_PAGE1_SIZE, MPI_CONFIG_ACTION_READ_CURRENT};

// The reader's name comes in as self, so the lines are logged under the reader's name and not
// under that of the helper that prints them.
void title(const char* self, const char* name, uint32_t ctrlId)
{
    CHLDebug_Log(HL_LOG_INFO, kStars, self);
    CHLDebug_Log(HL_LOG_INFO, "%s: *  %s Settings - MPI Adapter 0x%x", self, name, ctrlId);
}

// Every field is widened to unsigned long long so that one format serves them all: a 64-bit SAS
// address is printed whole, and a narrow field gains only leading zero bits.
void line(const char* self, const char* label, unsigned long long value)
{
    CHLDebug_Log(HL_LOG_INFO, "%s: \t%s 0x%llx", self, label, value);
}

void logSasDevice(uint32_t ctrlId, const MpiSasDevicePage0& p)
{
    const char* self = "GetSASDevicePage0";
    title(self, "SAS Device Page 0", ctrlId);
    line(self, "Slot", p.slot);
    line(self, "EnclosureHandle", p.enclosureHandle);
    line(self, "Sas Address", p.sasAddress);
    line(self, "ParentDevHandle", p.parentDevHandle);
    line(self, "PhyNum", p.phyNum);
    line(self, "AccessStatus", p.accessStatus);
    line(self, "DevHandle", p.devHandle);
    line(self, "Attached Phy Identifier", p.attachedPhyIdentifier);
    line(self, "DeviceInfo", p.deviceInfo);
    line(self, "Flags", p.flags);
    line(self, "PhysicalPort", p.physicalPort);
    line(self, "DeviceName", p.deviceName);
    line(self, "PortGroups", p.portGroups);
    // The precision ends the print after four characters, so a name that fills its field without a
    // terminating zero is not read past its end.
    CHLDebug_Log(HL_LOG_INFO, "%s: \tConnectorName %.4s", self, p.connectorName);
    CHLDebug_Log(HL_LOG_INFO, kStars, self);
}

void logPcieDevice(uint32_t ctrlId, const MpiPcieDevicePage0& p)
{
    const char* self = "GetPCIEDevicePage0";
    title(self, "PCIE Device Page 0", ctrlId);
    line(self, "Slot", p.slot);
    line(self, "EnclosureHandle", p.enclosureHandle);
    line(self, "WWID", p.wwid);
    line(self, "ParentDevHandle", p.parentDevHandle);
    line(self, "PortNum", p.portNum);
    line(self, "AccessStatus", p.accessStatus);
    line(self, "DevHandle", p.devHandle);
    line(self, "PhysicalPort", p.physicalPort);
    line(self, "DeviceInfo", p.deviceInfo);
    line(self, "Flags", p.flags);
    line(self, "SupportedLinkRates", p.supportedLinkRates);
    line(self, "MaxPortWidth", p.maxPortWidth);
    line(self, "NegotiatedPortWidth", p.negotiatedPortWidth);
    line(self, "NegotiatedLinkRate", p.negotiatedLinkRate);
    line(self, "EnclosureLevel", p.enclosureLevel);
    // Limited to four characters for the same reason as the connector name of a SAS device.
    CHLDebug_Log(HL_LOG_INFO, "%s: \tConnectorName %.4s", self, p.connectorName);
    CHLDebug_Log(HL_LOG_INFO, kStars, self);
}

// These are the PCI ids of the device. DevHandle is logged with them so that the lines can be
// matched to the page 0 lines of the same device.
void logPcieDevice2(uint32_t ctrlId, const MpiPcieDevicePage2& p)
{
    const char* self = "GetPCIEDevicePage2";
    title(self, "PCIE Device Page 2", ctrlId);
    line(self, "DevHandle", p.devHandle);
    line(self, "VendorID", p.vendorId);
    line(self, "DeviceID", p.deviceId);
    line(self, "SubsystemVendorID", p.subsystemVendorId);
    line(self, "SubsystemID", p.subsystemId);
    line(self, "RevisionID", p.revisionId);
    CHLDebug_Log(HL_LOG_INFO, kStars, self);
}

// Chassis slot, enclosure level and OEMRD are printed as read, without consulting Flags, which is
// logged beside them for the reader of the log to judge by.
void logEnclosure(uint32_t ctrlId, const MpiSasEnclosurePage0& p)
{
    const char* self = "GetSASEnclosurePage0";
    title(self, "SAS Enclosure Page 0", ctrlId);
    line(self, "EnclosureLogicalID", p.enclosureLogicalId);
    line(self, "Flags", p.flags);
    line(self, "EnclosureHandle", p.enclosureHandle);
    line(self, "NumSlots", p.numSlots);
    line(self, "StartSlot", p.startSlot);
    line(self, "ChassisSlot", p.chassisSlot);
    line(self, "EnclosureLevel", p.enclosureLevel);
    line(self, "SEPDevHandle", p.sepDevHandle);
    line(self, "OEMRD", p.oemrd);
    CHLDebug_Log(HL_LOG_INFO, kStars, self);
}

void logExpander0(uint32_t ctrlId, const MpiSasExpanderPage0& p)
{
    const char* self = "GetSASExpanderPage0";
    title(self, "SAS Expander Page 0", ctrlId);
    line(self, "PhysicalPort", p.physicalPort);
    line(self, "EnclosureHandle", p.enclosureHandle);
    line(self, "DevHandle", p.devHandle);
    line(self, "NumPhys", p.numPhys);
    CHLDebug_Log(HL_LOG_INFO, kStars, self);
}

// This page describes a single phy of the expander, so Phy and ExpanderDevHandle together say
// which link the other lines belong to.
void logExpander1(uint32_t ctrlId, const MpiSasExpanderPage1& p)
{
    const char* self = "GetSASExpanderPage1";
    title(self, "SAS Expander Page 1", ctrlId);
    line(self, "PhysicalPort", p.physicalPort);
    line(self, "Phy", p.phy);
    line(self, "AttachedDevHandle", p.attachedDevHandle);
    line(self, "PhyInfo", p.phyInfo);
    line(self, "AttachedDeviceInfo", p.attachedDeviceInfo);
    line(self, "ExpanderDevHandle", p.expanderDevHandle);
    line(self, "NegotiatedLinkRate", p.negotiatedLinkRate);
    CHLDebug_Log(HL_LOG_INFO, kStars, self);
}

}  // namespace

// Fields not named here start at zero. For the expander phy form the caller must therefore set
// phyNumber itself afterwards, and for any expander page the handle has to be passed as targetId,
// not as handle.
DevSel HlSelector(uint32_t ctrlId, uint16_t handle, uint8_t form, uint16_t targetId)
{
    DevSel sel{};
    sel.ctrlId = ctrlId;
    sel.handle = handle;
    sel.form = form;
    sel.targetId = targetId;
    return sel;
}

// The form goes into the high bits and the 16-bit handle into the low ones. With the next-handle
// form the page returned is that of the device after the given handle, and by MPI convention
// 0xFFFF starts such a walk at the first device. An unknown form gives address 0 and no error, so
// the caller has to set one of the two forms.
uint32_t HlDevicePageAddress(const DevSel* sel)
{
    switch (sel->form) {
    case HL_FORM_NEXT_HANDLE:
        return MPI_PGAD_FORM_GET_NEXT_HANDLE | sel->handle;
    case HL_FORM_DEVICE_HANDLE:
        return MPI_DEVICE_PGAD_FORM_HANDLE + sel->handle;
    default:
        return 0;
    }
}

// A handle look-up is form 1 here but form 2 for devices. A selector made with
// HL_FORM_DEVICE_HANDLE would fall to the default and lose its handle.
uint32_t HlEnclosurePageAddress(const DevSel* sel)
{
    switch (sel->form) {
    case HL_FORM_NEXT_HANDLE:
        return MPI_PGAD_FORM_GET_NEXT_HANDLE | sel->handle;
    case HL_FORM_ENCLOSURE_HANDLE:
        return MPI_ENCLOSURE_PGAD_FORM_HANDLE + sel->handle;
    default:
        return 0;
    }
}

// Only targetId is used for the handle; a value in sel->handle has no effect on the address.
uint32_t HlExpanderPage0Address(const DevSel* sel)
{
    switch (sel->form) {
    case HL_FORM_NEXT_HANDLE:
        return MPI_PGAD_FORM_GET_NEXT_HANDLE | sel->targetId;
    case HL_FORM_EXPANDER_HANDLE:
        return MPI_EXPANDER_PGAD_FORM_HANDLE + sel->targetId;
    default:
        return 0;
    }
}

uint32_t HlExpanderPage1Address(const DevSel* sel)
{
    switch (sel->form) {
    case HL_FORM_NEXT_HANDLE:
        return sel->targetId;
    case HL_FORM_EXPANDER_HANDLE:
        // The phy bits stay 0 in this form, so it addresses phy 0 of the expander.
        return MPI_EXPANDER_PGAD_FORM_HANDLE_PHY + sel->targetId;
    case HL_FORM_EXPANDER_PHY:
        // The phy number goes into the bits from 16 up, above the handle. Phy 5 of the expander
        // with handle 0x000A gives 0x00050000 combined with the form bits and 0x000A.
        return uint32_t{sel->phyNumber} << 16 | (MPI_EXPANDER_PGAD_FORM_HANDLE_PHY + sel->targetId);
    default:
        return 0;
    }
}

uint32_t GetSASDevicePage0(const DevSel* sel, uint8_t** page)
{
    uint32_t address = HlDevicePageAddress(sel);
    HL_LOG(HL_LOG_INFO, "%s: PageAddress(Form:Handle) : 0x%x ", address);
    uint32_t status = HlReadPage(sel->ctrlId, kSasDevicePage0, address, page);
    // The page is looked at through *page only after the call, because HlReadPage may have put
    // another buffer there; a pointer saved before it could be stale. On failure the contents are
    // not decoded at all.
    if (status == HL_SUCCESS)
        logSasDevice(sel->ctrlId, fieldAt<MpiSasDevicePage0>(*page, 0));
    return status;
}

uint32_t GetPCIEDevicePage0(const DevSel* sel, uint8_t** page)
{
    uint32_t address = HlDevicePageAddress(sel);
    HL_LOG(HL_LOG_INFO, "%s: PageAddress(Form:Handle) : 0x%x ", address);
    uint32_t status = HlReadPage(sel->ctrlId, kPcieDevicePage0, address, page);
    if (status == HL_SUCCESS)
        logPcieDevice(sel->ctrlId, fieldAt<MpiPcieDevicePage0>(*page, 0));
    return status;
}

// The address is built just as for page 0, so one selector can be used to read both pages of a
// device; only the page identity differs.
uint32_t GetPCIEDevicePage2(const DevSel* sel, uint8_t** page)
{
    uint32_t address = HlDevicePageAddress(sel);
    HL_LOG(HL_LOG_INFO, "%s: PageAddress(Form:Handle) : 0x%x ", address);
    uint32_t status = HlReadPage(sel->ctrlId, kPcieDevicePage2, address, page);
    if (status == HL_SUCCESS)
        logPcieDevice2(sel->ctrlId, fieldAt<MpiPcieDevicePage2>(*page, 0));
    return status;
}

// Unlike the device page readers, this one and the expander readers log the address only when the
// read fails, together with the status. The caller still gets that status and decides whether it
// matters.
uint32_t GetSASEnclosurePage0(const DevSel* sel, uint8_t** page)
{
    uint32_t address = HlEnclosurePageAddress(sel);
    uint32_t status = HlReadPage(sel->ctrlId, kSasEnclosurePage0, address, page);
    if (status == HL_SUCCESS)
        logEnclosure(sel->ctrlId, fieldAt<MpiSasEnclosurePage0>(*page, 0));
    else
        HL_LOG(HL_LOG_ERROR, "%s: Error getting SAS Enclosure Page 0 for Page Address 0x%x   rval 0x%x",
               address, status);
    return status;
}

uint32_t GetSASExpanderPage0(const DevSel* sel, uint8_t** page)
{
    uint32_t address = HlExpanderPage0Address(sel);
    uint32_t status = HlReadPage(sel->ctrlId, kSasExpanderPage0, address, page);
    if (status == HL_SUCCESS)
        logExpander0(sel->ctrlId, fieldAt<MpiSasExpanderPage0>(*page, 0));
    else
        HL_LOG(HL_LOG_ERROR, "%s: Error getting SAS Expander Page 0 for Page Address 0x%x   rval 0x%x",
               address, status);
    return status;
}

// Which phy is read depends on the form: only HL_FORM_EXPANDER_PHY takes phyNumber into account.
// To go through all phys of an expander, the caller repeats the call with a new phyNumber each
// time.
uint32_t GetSASExpanderPage1(const DevSel* sel, uint8_t** page)
{
    uint32_t address = HlExpanderPage1Address(sel);
    uint32_t status = HlReadPage(sel->ctrlId, kSasExpanderPage1, address, page);
    if (status == HL_SUCCESS)
        logExpander1(sel->ctrlId, fieldAt<MpiSasExpanderPage1>(*page, 0));
    else
        HL_LOG(HL_LOG_ERROR, "%s: Error getting SAS Expander Page 1 for Page Address 0x%x rval 0x%x", address,
               status);
    return status;
}
