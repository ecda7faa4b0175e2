// One DCMD as the simulated firmware serves it, and the route tables that
// map opcodes to answers: each topic of answers keeps its own table, which
// DcmdAnswers walks in turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "records/hostlink/HlRecords.h"
#include "sim/shared/StateFile.h"

namespace sim {

using nlohmann::json;

struct DcmdCall {
    const HlDcmdRecord& record;
    // The caller's buffer, dataLength bytes; null when there is none.
    uint8_t* buffer;
    json& controller;
    StateFile& state;

    uint8_t mbox(unsigned byte) const;
    // The little-endian 16 bits at a mailbox byte.
    uint16_t mbox16(unsigned byte) const;
    uint32_t mboxWord(unsigned index) const;
    // Keeps a change of the controller's entry for the state file.
    void changed() const { state.markDirty(); }
};

// Copies an answer into the caller's buffer, never more than it offered.
uint32_t answerWith(const DcmdCall& call, const void* answer, size_t size);
// The data the host sent, when it brings at least size bytes.
bool receive(const DcmdCall& call, void* out, size_t size);

// Whether the controller information of the topology has the named flag.
bool hasFlag(const json& controller, const char* name);
// The controller's entry at key, made an object when it is none.
json& entryAt(json& controller, const char* key);
// The controller's list at key, made one when it is none.
json& entryList(json& controller, const char* key);

struct DcmdRoute {
    uint32_t opcode;
    uint32_t (*answer)(const DcmdCall&);
};
using DcmdRoutes = std::span<const DcmdRoute>;

// The route tables of the topics.
DcmdRoutes propertyRoutes();
DcmdRoutes fwDownloadRoutes();
DcmdRoutes biosRoutes();
DcmdRoutes manufacturingRoutes();
DcmdRoutes imageRoutes();
DcmdRoutes flashRoutes();
DcmdRoutes configRoutes();
DcmdRoutes batteryRoutes();
DcmdRoutes stateRoutes();
DcmdRoutes eventRoutes();
DcmdRoutes diagnosticRoutes();
DcmdRoutes sasControlRoutes();
DcmdRoutes configPageRoutes();
DcmdRoutes lockKeyRoutes();
DcmdRoutes cacheRoutes();
DcmdRoutes platformRoutes();
DcmdRoutes autoConfigRoutes();
DcmdRoutes driveRoutes();
DcmdRoutes ldRoutes();
DcmdRoutes ldOperationRoutes();
DcmdRoutes configRemovalRoutes();
DcmdRoutes driveOperationRoutes();
DcmdRoutes driveStateRoutes();
DcmdRoutes ttyLogRoutes();
DcmdRoutes topologyRoutes();
DcmdRoutes carrierRoutes();
DcmdRoutes scheduleRoutes();
DcmdRoutes foreignRoutes();
DcmdRoutes ctrlPropertyRoutes();

// Makes the link configurations a controller has pending its current ones,
// as a restart does; true when one changed.
bool applyPendingLinkConfig(json& controller);
// A restart: each lane's requested speed becomes its speed; true when one did.
bool applyRequestedLaneSpeeds(json& controller);

// The SBR page of the hardware device request (mailbox byte 0 = 4).
uint32_t readSbrPage(const DcmdCall& call);

}  // namespace sim
