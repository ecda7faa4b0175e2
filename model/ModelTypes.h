// The names the data interfaces and their operation lists use. Model classes
// come from model/, request types from the MFI layer, firmware records from
// records/; here they are only declared, but for the progress records whose
// sizes the progress operations take.
#pragma once

#include <cstdint>
#include <string>

#include "base/ArrayList.h"
#include "model/Held.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrPdInfo.h"

struct tm;

namespace json {
class Object;
class Array;
}  // namespace json

class Adapter;
class Array;
class Controller;
class DiskGroup;
class EnclSlotId;
class PhysicalDevice;
class RmCfg;
class Span;
class Spare;
class VdId;
class VirtualDisk;
class UnCfgdVdOnFreshPd;
class UnCfgdVdOnFreeSpOnPd;
struct AddVdParams;

// The drive lists and virtual drives the RAID manager lends from its
// snapshot or makes anew when it has none.
using HeldPdList = Held<ArrayList<PhysicalDevice*>>;
using HeldVd = Held<VirtualDisk>;

struct _ZR_PD_INFO;
struct ZR_CONFIG_DATA;
struct ZR_CTRL_INFO;
struct ZR_CTRL_PSEC_CER_CHAIN_REQ;
struct ZR_CTRL_PSEC_CSR_REQ_RES;
struct ZR_CTRL_PSEC_SLOT_MGMT_REQ;
struct ZR_EVT_LOG_INFO;
struct ZR_LD_TARGET_ID_LIST;
struct ZR_PCIE_LANE_CONNECTIONS;
struct ZR_SAS_CONNECTORS;

// The answers of getControllerStatus. Unknown stands for a health that could
// not be read; it is none of the others, whatever the failing status was.
constexpr int kControllerStatusOptimal = 0;
constexpr int kControllerStatusNeedsAttention = 1;
constexpr int kControllerStatusSafeMode = 2;
constexpr int kControllerStatusCertProvision = 3;
constexpr int kControllerStatusFailed = 15;
constexpr int kControllerStatusUnknown = 0x100;

// A virtual drive's creation time as calendar fields.
struct VdCreatedTime {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};

// Sizes of the progress records a caller hands to getVdProgress (the
// virtual drive's) and getProgress (a drive's); their first 32-bit word holds
// one bit per running operation.
constexpr uint32_t kLdProgressSize = sizeof(ZR_LD_PROGRESS);
constexpr uint32_t kPdProgressSize = sizeof(ZR_PD_PROGRESS);

// Declares one operation of a list as pure virtual.
#define MODEL_PURE_OP(R, name, params, args) virtual R name params = 0;
// Declares one operation of a list as an override.
#define MODEL_OVERRIDE_OP(R, name, params, args) R name params override;
// Declares one operation of a list as a plain member.
#define MODEL_MEMBER_OP(R, name, params, args) R name params;
// Leaves one operation of a list out.
#define MODEL_NO_OP(R, name, params, args)
