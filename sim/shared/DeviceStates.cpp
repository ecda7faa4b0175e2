/*
 * Holds the states of drives and virtual drives inside the JSON document as tagged two-byte binary
 * values, and converts between these, their names and their codes. typeStates replaces the names
 * after a load, and the readers go through stateAt, which throws a FirmwareFault for a value of
 * any other form. The writers store typed values only. NamedStates puts the names in for a save
 * and restores the typed values when it is destroyed.
 */
#include "sim/shared/DeviceStates.h"

#include <string>

#include "sim/shared/JsonValues.h"

namespace sim {

namespace {

// The binary subtypes that mark a typed state, and its two bytes: the
// code, low byte first.
constexpr uint64_t kDriveStateTag = 0x44;
// The separate tags keep a virtual drive's state from being read as a drive's, even where the
// codes are equal.
constexpr uint64_t kVdStateTag = 0x56;

// Indexed by the value of Interrupted, so the order here must stay Rebuild, Copyback, Sanitize.
constexpr const char* kStateBeforeKeys[] = {"stateBeforeRebuild", "stateBeforeCopyback",
                                            "stateBeforeSanitize"};
constexpr const char* kDriveStateKeys[] = {"state", "stateBeforeRebuild", "stateBeforeCopyback",
                                           "stateBeforeSanitize"};

// Code 0x0118 is stored as the bytes 0x18, 0x01, and typedCode puts them together again.
json typed(uint64_t tag, uint16_t code)
{
    return json::binary({static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8)}, tag);
}

// None for a value that is not binary, has another tag or is not two bytes long, so callers can
// test any value with it.
std::optional<uint16_t> typedCode(const json& value, uint64_t tag)
{
    if (!value.is_binary())
        return std::nullopt;
    const json::binary_t& bytes = value.get_binary();
    if (!bytes.has_subtype() || bytes.subtype() != tag || bytes.size() != 2)
        return std::nullopt;
    return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

NameTable tableOf(uint64_t tag)
{
    // The two arrays differ in length and so in type; naming NameTable on one side gives the
    // choice a common type.
    return tag == kDriveStateTag ? NameTable(kDriveStateNames) : kVdStateNames;
}

// A state at the key, typed, or null where the entry gives none; a value of
// any other form was written past the state changes.
std::optional<uint16_t> stateAt(const json& entry, const char* key, uint64_t tag)
{
    if (!entry.is_object())
        return std::nullopt;
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null())
        return std::nullopt;
    if (std::optional<uint16_t> code = typedCode(*it, tag))
        return code;
    throw FirmwareFault("the state \"" + std::string(key) + "\" " + shownValue(*it) +
                        " was written past the firmware's state changes");
}

// A name of the table as its typed state; any other value stays.
void typeKey(json& entry, const char* key, uint64_t tag)
{
    // Only a string is looked up, so a state that is already typed stays as it is.
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string())
        return;
    if (std::optional<int64_t> code = codeNamed(tableOf(tag), it->get_ref<const std::string&>()))
        *it = typed(tag, static_cast<uint16_t>(*code));
}

// A missing list, or one that is not an array, is passed over, and so is an entry that is not an
// object.
void typeList(json& object, const char* key, void (*each)(json& entry))
{
    auto list = object.find(key);
    if (list == object.end() || !list->is_array())
        return;
    for (json& entry : *list)
        if (entry.is_object())
            each(entry);
}

void typeDrive(json& drive)
{
    for (const char* key : kDriveStateKeys)
        typeKey(drive, key, kDriveStateTag);
}

void typeVd(json& vd) { typeKey(vd, "state", kVdStateTag); }

void typeConfiguration(json& config) { typeList(config, "virtualDrives", typeVd); }

void typeController(json& controller)
{
    typeList(controller, "drives", typeDrive);
    // The controller holds its own virtualDrives key, just as each foreign configuration does, so
    // the same function serves both.
    typeConfiguration(controller);
    typeList(controller, "foreignConfigs", typeConfiguration);
}

void nameTyped(json& value, std::vector<std::pair<json*, json>>* typed)
{
    if (value.is_binary()) {
        for (uint64_t tag : {kDriveStateTag, kVdStateTag})
            if (std::optional<uint16_t> code = typedCode(value, tag)) {
                // The typed value is copied along with its address before the name overwrites it.
                // Once the value is a string, the other tag no longer matches it.
                typed->emplace_back(&value, value);
                value = nameOfCode(tableOf(tag), *code);
            }
        return;
    }
    // Arrays and objects are both walked, so a typed state is found at any depth.
    if (value.is_structured())
        for (json& element : value)
            nameTyped(element, typed);
}

}  // namespace

const char* nameOf(DriveState state) { return nameOfCode(kDriveStateNames, static_cast<int64_t>(state)); }
const char* nameOf(VdState state) { return nameOfCode(kVdStateNames, static_cast<int64_t>(state)); }

std::optional<DriveState> driveStateOfCode(uint64_t code)
{
    // The bound is the width of the enumeration, so the cast below cannot cut a larger code down
    // to a valid one.
    if (code > 0xFFFF || !nameOfCode(kDriveStateNames, static_cast<int64_t>(code)))
        return std::nullopt;
    return static_cast<DriveState>(code);
}

std::optional<VdState> vdStateOfCode(uint64_t code)
{
    if (code > 0xFF || !nameOfCode(kVdStateNames, static_cast<int64_t>(code)))
        return std::nullopt;
    return static_cast<VdState>(code);
}

// Throws a FirmwareFault, through stateAt, if the state is present but not typed; only an absent
// or null one gives the default.
DriveState driveState(const json& drive)
{
    std::optional<uint16_t> code = stateAt(drive, "state", kDriveStateTag);
    return code ? static_cast<DriveState>(*code) : DriveState::UnconfiguredGood;
}

std::optional<VdState> givenVdState(const json& vd)
{
    std::optional<uint16_t> code = stateAt(vd, "state", kVdStateTag);
    if (!code)
        return std::nullopt;
    return static_cast<VdState>(*code);
}

std::optional<DriveState> stateBefore(const json& drive, Interrupted operation)
{
    std::optional<uint16_t> code =
        stateAt(drive, kStateBeforeKeys[static_cast<int>(operation)], kDriveStateTag);
    if (!code)
        return std::nullopt;
    return static_cast<DriveState>(*code);
}

void keepStateBefore(json& drive, Interrupted operation, DriveState state)
{
    // Replaces a state kept earlier for the same operation.
    drive[kStateBeforeKeys[static_cast<int>(operation)]] =
        typed(kDriveStateTag, static_cast<uint16_t>(state));
}

void dropStateBefore(json& drive, Interrupted operation)
{
    // Erasing a key that is not there does nothing, so this may be called when no state was kept.
    drive.erase(kStateBeforeKeys[static_cast<int>(operation)]);
}

void StateKeys::setDrive(json& drive, DriveState state)
{
    drive["state"] = typed(kDriveStateTag, static_cast<uint16_t>(state));
}

void StateKeys::dropGivenVdState(json& vd) { vd.erase("state"); }

void typeStates(json& document) { typeList(document, "controllers", typeController); }

bool isTypedState(const json& value)
{
    return typedCode(value, kDriveStateTag) || typedCode(value, kVdStateTag);
}

// The list holds pointers into the document, so until this object is destroyed the document must
// stay alive and must not gain, lose or move elements.
NamedStates::NamedStates(json& document) { nameTyped(document, &typed); }

NamedStates::~NamedStates()
{
    // Writes each typed value back through its pointer, so the document's readers work again after
    // the save.
    for (auto& [value, state] : typed)
        *value = std::move(state);
}

}  // namespace sim
