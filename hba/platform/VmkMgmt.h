// The ESXi user-world management interface, as the HBA library uses it to
// reach the IT controllers' native driver. On this machine the calls are
// served by the simulated IT controllers.
#pragma once

#include <cstdint>

struct vmk_MgmtUserHandleRecord;
using vmk_MgmtUserHandle = vmk_MgmtUserHandleRecord*;

// Where a callback runs.
constexpr uint32_t VMK_MGMT_CALLBACK_KERNEL = 1;
constexpr uint32_t VMK_MGMT_CALLBACK_USER = 2;
constexpr unsigned VMK_MGMT_MAX_PARAMS = 2;

struct vmk_MgmtCallbackInfo {
    uint32_t location;
    uint32_t callbackId;
    uint32_t synchronous;
    uint32_t numParameters;
    // The most each parameter carries, in bytes.
    uint32_t parameterSizes[VMK_MGMT_MAX_PARAMS];
    uint32_t parameterTypes[VMK_MGMT_MAX_PARAMS];
    // A callback of this process (location 2).
    void (*function)();
};

struct vmk_MgmtApiSignature {
    uint32_t version;
    char name[32];
    char vendor[32];
    uint32_t numCallbacks;
    const vmk_MgmtCallbackInfo* callbacks;
};

// 0 on success; otherwise non-zero with errno set.
int vmk_MgmtUserInit(const vmk_MgmtApiSignature* signature, uint64_t cookie, vmk_MgmtUserHandle* handle);
int vmk_MgmtUserBegin(vmk_MgmtUserHandle handle);
// Invokes a driver callback with count parameters (at most two).
int vmk_MgmtUserCallbackInvokeInt(vmk_MgmtUserHandle handle, uint64_t instance, uint64_t callbackId,
                                  uint32_t count, void* param1, void* param2);
int vmk_MgmtUserDestroy(vmk_MgmtUserHandle handle);
