// The options of the drive state command as data: for each, the key that
// selects it (in the order the keys are looked for), its first phase (which
// drives it may act on and the state it asks for) and its second phase (the
// change itself). The processor runs the common checks between the two.
#pragma once

#include <cstdint>
#include <string>

class Adapter;
class Controller;
class KeyValueListHandle;
class PhysicalDevice;
class RaidManager;

// A requested state that is no firmware state: make the drive an EPD
// volume through the configuration request (JBOD mode off).
constexpr uint16_t kRequestEpd = 65;
// No state requested; never equal to a firmware state.
constexpr uint16_t kRequestNone = 0xFFFF;

// One drive's way through the phases.
struct DriveStep {
    PhysicalDevice* pd = nullptr;
    Adapter* adapter = nullptr;
    RaidManager* manager = nullptr;
    // Takes the task-management request.
    Controller* controller = nullptr;
    bool jbodMode = false;
    bool force = false;
    bool bootOn = false;
    uint8_t taskType = 0;
    uint16_t fwState = 0;
    bool epd = false;

    uint16_t requested = kRequestNone;
    uint8_t valid = 1;
    // The result of the drive's request, or of a query that failed.
    int status = 0;
    // Set by a phase: the drive is refused with this text (-1).
    std::string refusal;
    // Set by a phase: the operation name from here on.
    std::string operation;
};

struct DriveOptionRow {
    int key;
    const char* name;
    void (*first)(DriveStep& step);
    void (*second)(DriveStep& step);
};

// The rows in the order their keys are looked for.
const DriveOptionRow* driveOptionRows(size_t* count);
// The row of the first key the command holds; none when it holds none.
const DriveOptionRow* selectDriveOption(KeyValueListHandle& options);

// The task type the command asks for (1 stop or abort, 2 reset, 3 LUN
// reset; 0 none), from the key of the word or from the value of the
// task-management key, whichever form the grammar gave.
uint8_t taskTypeOf(KeyValueListHandle& options);
// Whether a boot-drive option asks for on, in either form.
bool bootDriveOn(KeyValueListHandle& options);
