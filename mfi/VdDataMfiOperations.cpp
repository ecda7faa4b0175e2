// The requests that change one virtual drive: background operations and
// their pauses, hiding, transport ready, consistency, bad blocks and blocked
// access, security, reconstruction, mirrors, secure erase and protection
// information. Each sends one request and answers its status; nothing
// cached is refreshed.
#include <cstring>

#include "base/DebugLog.h"
#include "mfi/VdDataMfi.h"
#include "model/PhysicalDevice.h"
#include "records/mfi/ZrLdRequests.h"
#include "transport/Controller.h"
#include "transport/DcmdMfiDpParams.h"

uint32_t VdDataMfi::ldReference() const { return targetId() | uint32_t{vdId->getSeqNum()} << 16; }

int VdDataMfi::sendLdRequest(uint32_t opcode, uint32_t mbox0, uint32_t mbox1, void* data, uint32_t length)
{
    if (!controller)
        return -1;
    DcmdMfiDpParams request(opcode, mbox0, mbox1, 0, data, length, 0, 0, 0);
    return controller->execute(&request);
}

int VdDataMfi::startVdOperations(uint32_t opcode, uint32_t flag)
{
    debugLog(3, "VdDataMfi::startVdOperations type=%d opcode=%lx", targetId(),
             static_cast<unsigned long>(opcode));
    return sendLdRequest(opcode, ldReference(), flag, nullptr, 0);
}

// The operations of one request each, with the flag of mailbox word 1.
#define VD_START_OPERATION(name, opcode, flag) \
    int VdDataMfi::name() { return startVdOperations(opcode, flag); }
VD_START_OPERATION(startCC, ZR_DCMD_LD_CC_START, 0)
VD_START_OPERATION(stopCC, ZR_DCMD_LD_CC_ABORT, 0)
VD_START_OPERATION(startInit, ZR_DCMD_LD_INIT_START, 0)
VD_START_OPERATION(startFullInit, ZR_DCMD_LD_INIT_START, 1)
VD_START_OPERATION(stopInit, ZR_DCMD_LD_INIT_ABORT, 0)
VD_START_OPERATION(makeSecure, ZR_DCMD_LD_SECURE, 0)
VD_START_OPERATION(hideVd, ZR_DCMD_LD_HIDE, 0)
VD_START_OPERATION(unhideVd, ZR_DCMD_LD_UNHIDE, 0)
VD_START_OPERATION(hideDg, ZR_DCMD_LD_HIDE, 1)
VD_START_OPERATION(unhideDg, ZR_DCMD_LD_UNHIDE, 1)
VD_START_OPERATION(suspendRecon, ZR_DCMD_LD_RECON_SUSPEND_RESUME, 0)
VD_START_OPERATION(resumeRecon, ZR_DCMD_LD_RECON_SUSPEND_RESUME, 1)
VD_START_OPERATION(suspendCCBGI, ZR_DCMD_LD_CC_BGI_SUSPEND_RESUME, 0)
VD_START_OPERATION(resumeCCBGI, ZR_DCMD_LD_CC_BGI_SUSPEND_RESUME, 1)
VD_START_OPERATION(clearTransportDg, ZR_DCMD_LD_CLEAR_TRANSPORT_READY, 0)
#undef VD_START_OPERATION

// The options go to the firmware as the caller gives them.
int VdDataMfi::transportDg(uint32_t options)
{
    return startVdOperations(ZR_DCMD_LD_SET_TRANSPORT_READY, options);
}

int VdDataMfi::setConsistentState(uint8_t state)
{
    debugLog(3, "VdDataMfi::setConsistentState ID=%d state=%d", targetId(), state);
    if (!controller)
        return -1;
    DcmdMfiDpPrvParams request(ZR_DCMD_LD_SET_CONSISTENT, uint32_t{vdId->getTargetId()}, uint32_t{state}, 0,
                               nullptr, 0, 0, 0, 0);
    return controller->execute(&request);
}

int VdDataMfi::clearVdBadBlock()
{
    return sendLdRequest(ZR_DCMD_LD_CLEAR_BAD_BLOCKS, ldReference(), 0, nullptr, 0);
}

int VdDataMfi::setRemoveBlockedAccess(uint8_t allVds)
{
    uint32_t ldRef = ldReference();
    if (allVds)
        ldRef = (ldRef & ~0xFFu) | ZR_LD_ALL;
    return sendLdRequest(ZR_DCMD_LD_REMOVE_BLOCKED_ACCESS, ldRef, 0, nullptr, 0);
}

int VdDataMfi::startRecons(uint8_t raidLevel, uint8_t kind, ArrayList<PhysicalDevice*>* drives,
                           uint8_t percentage)
{
    debugLog(3, "VdDataMfi::startRecons ID=%dtype=%d perCentage=%d", targetId(), kind, percentage);
    uint32_t count = drives ? drives->getCount() : 0;
    // The record holds 32 drives: a longer list is refused, not cut.
    if (count > kZrMaxReconDrives) {
        debugLog(2, "VdDataMfi::startRecons %u drives do not fit the record", count);
        return -1;
    }
    ZR_LD_RECON recon;
    std::memset(&recon, 0, sizeof recon);
    uint32_t ldRef = ldReference();
    std::memcpy(&recon.ldRef, &ldRef, sizeof ldRef);
    recon.kind = kind == 1 || kind == 2 ? kind : 0;
    recon.raidLevel = raidLevel;
    recon.driveCount = static_cast<uint8_t>(count);
    if (recon.kind == 0)
        recon.percentage = percentage;
    for (uint32_t i = 0; i < count; ++i) {
        PhysicalDevice* pd = drives->get(static_cast<uint16_t>(i));
        if (!pd)
            return -1;
        int rc = pd->getDeviceId(&recon.drives[i].deviceId);
        if (rc == 0)
            rc = pd->getSeqNum(&recon.drives[i].seqNum);
        if (rc != 0)
            return rc;
    }
    return sendLdRequest(ZR_DCMD_LD_RECON_START, ldRef, 0, &recon, sizeof recon);
}

int VdDataMfi::VdBreakMirror()
{
    return sendLdRequest(ZR_DCMD_LD_MIRROR_BREAK, ldReference(), 0, nullptr, 0);
}

// The options go to the firmware as the caller gives them.
int VdDataMfi::VdJoinMirror(uint32_t options)
{
    return sendLdRequest(ZR_DCMD_LD_MIRROR_JOIN, ldReference(), options, nullptr, 0);
}

// Patterns of 0 stand for the default patterns; the type goes as given.
int VdDataMfi::startSecureErase(uint8_t type, uint8_t extra, uint8_t patternA, uint8_t patternB)
{
    uint32_t word1 = uint32_t{type} | uint32_t{patternA != 0 ? patternA : ZR_SECURE_ERASE_PATTERN_A} << 8 |
                     uint32_t{patternB != 0 ? patternB : ZR_SECURE_ERASE_PATTERN_B} << 16 |
                     uint32_t{extra} << 24;
    return sendLdRequest(ZR_DCMD_LD_SECURE_ERASE_START, ldReference(), word1, nullptr, 0);
}

int VdDataMfi::stopSecureErase()
{
    return sendLdRequest(ZR_DCMD_LD_SECURE_ERASE_ABORT, ldReference(), 0, nullptr, 0);
}

int VdDataMfi::disablePI() { return sendLdRequest(ZR_DCMD_LD_DISABLE_PI, ldReference(), 0, nullptr, 0); }
