// The states of drives and virtual drives as the simulated firmware keeps
// them. The state file names them ("Onln", "Optl"); from the read of the
// file to its next save the document holds each as its enumeration, and the
// save writes the name back. One function reads a drive's state, and only
// the firmware's state-change place (sim/hostlink/StateChanges.h) can set
// one: a state written past it (a name, a number) is refused at its next
// read.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrPdInfo.h"
#include "sim/shared/Names.h"

namespace sim {

using nlohmann::json;

// A fault of the simulated firmware itself, not of the state file (a state
// written past its one place, states that do not settle): the request fails
// and drops what it half changed, as one that a bad value fails.
class FirmwareFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The drive states: enumerator, the state file's name, the firmware's code.
#define SIM_DRIVE_STATES(X)                                              \
    X(UnconfiguredGood, "UGood", ZR_PD_STATE_UNCONFIGURED_GOOD)          \
    X(UnconfiguredBad, "UBad", ZR_PD_STATE_UNCONFIGURED_BAD)             \
    X(HotSpare, "HotSpare", ZR_PD_STATE_HOT_SPARE)                       \
    X(Sanitize, "Sntze", ZR_PD_STATE_SANITIZE)                           \
    X(Offline, "Offln", ZR_PD_STATE_OFFLINE)                             \
    X(Failed, "Failed", ZR_PD_STATE_FAILED)                              \
    X(Rebuild, "Rbld", ZR_PD_STATE_REBUILD)                              \
    X(Online, "Onln", ZR_PD_STATE_ONLINE)                                \
    X(Copyback, "Cpybck", ZR_PD_STATE_COPYBACK)                          \
    X(Jbod, "JBOD", ZR_PD_STATE_SYSTEM)                                  \
    X(UnconfiguredShielded, "UGShld", ZR_PD_STATE_UNCONFIGURED_SHIELDED) \
    X(HotSpareShielded, "HSPShld", ZR_PD_STATE_HOT_SPARE_SHIELDED)       \
    X(ConfiguredShielded, "CFShld", ZR_PD_STATE_CONFIGURED_SHIELDED)
// The virtual-drive states, the same way.
#define SIM_VD_STATES(X)                                         \
    X(Offline, "OfLn", ZR_LD_STATE_OFFLINE)                      \
    X(PartiallyDegraded, "Pdgd", ZR_LD_STATE_PARTIALLY_DEGRADED) \
    X(Degraded, "Dgrd", ZR_LD_STATE_DEGRADED)                    \
    X(Optimal, "Optl", ZR_LD_STATE_OPTIMAL)

enum class DriveState : uint16_t { SIM_DRIVE_STATES(SIM_NAMED_ENUMERATOR) };
enum class VdState : uint8_t { SIM_VD_STATES(SIM_NAMED_ENUMERATOR) };
inline constexpr NamedCode kDriveStateNames[] = {SIM_DRIVE_STATES(SIM_NAMED_CODE)};
inline constexpr NamedCode kVdStateNames[] = {SIM_VD_STATES(SIM_NAMED_CODE)};

const char* nameOf(DriveState state);
const char* nameOf(VdState state);
// The state of a firmware code; none for a code that is no state.
std::optional<DriveState> driveStateOfCode(uint64_t code);
std::optional<VdState> vdStateOfCode(uint64_t code);

// The drive's state: unconfigured good where its entry gives none.
DriveState driveState(const json& drive);
// The state a virtual drive's own key gives (a degraded drive a topology
// wrote), which its members may lower; none where it gives none.
std::optional<VdState> givenVdState(const json& vd);

// The state an operation on the drive interrupted, which the operation's
// end or abort gives back (stateBeforeRebuild, ...); none where it kept
// none.
enum class Interrupted { Rebuild, Copyback, Sanitize };
std::optional<DriveState> stateBefore(const json& drive, Interrupted operation);
void keepStateBefore(json& drive, Interrupted operation, DriveState state);
void dropStateBefore(json& drive, Interrupted operation);

// The only writers of the states; the state-change place alone reaches
// them, so no other code sets a state behind its events.
class StateKeys {
    friend class StateChanges;
    static void setDrive(json& drive, DriveState state);
    static void dropGivenVdState(json& vd);
};

// Each state name of the document's drives and virtual drives (the
// controllers' and their foreign configurations') as its enumeration, when
// the file is read; a name that is no state stays, for the topology check
// to refuse.
void typeStates(json& document);
// Whether the value is a state so typed, which the check lets pass.
bool isTypedState(const json& value);

// While one lives, every typed state of the document reads as its name
// again, so that the file is saved with the names.
class NamedStates {
public:
    explicit NamedStates(json& document);
    ~NamedStates();
    NamedStates(const NamedStates&) = delete;
    NamedStates& operator=(const NamedStates&) = delete;

private:
    std::vector<std::pair<json*, json>> typed;
};

}  // namespace sim
