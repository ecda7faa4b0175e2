/*
 * Builds the property and BIOS records afresh from the controller's state at each read, and stores
 * written records back into it. A build zeroes the record, writes the factory values and lays the
 * stored fields over them, so erasing the stored key is enough to bring the factory values back.
 * Nothing is kept between calls: the state is the only copy, and a change to a built record counts
 * only once it is stored.
 */
#include "sim/hostlink/PropertyRecords.h"

#include <cstring>

#include "sim/hostlink/DcmdCall.h"
#include "sim/hostlink/FieldRecords.h"

namespace sim {

namespace {

// The factory values: what a controller answers before anything was set,
// and again after the factory-defaults request.
struct FactoryValue {
    // Names the place in the record, so one table can fill fields of different widths.
    ZrField field;
    uint64_t value;
};

constexpr FactoryValue kFactoryProperties[] = {
    {zr_ctlr_prop::predFailPollInterval, 300},
    {zr_ctlr_prop::intThrottleCount, 16},
    {zr_ctlr_prop::intThrottleTimeUs, 50},
    {zr_ctlr_prop::rebuildRate, 30},
    {zr_ctlr_prop::patrolReadRate, 30},
    {zr_ctlr_prop::bgiRate, 30},
    {zr_ctlr_prop::ccRate, 30},
    {zr_ctlr_prop::reconRate, 30},
    {zr_ctlr_prop::cacheFlushInterval, 4},
    {zr_ctlr_prop::spinupDriveCount, 4},
    {zr_ctlr_prop::spinupDelay, 2},
    {zr_ctlr_prop::alarmEnable, 1},
    {zr_ctlr_prop::eccBucketSize, 15},
    {zr_ctlr_prop::eccBucketLeakRate, 1440},
    {zr_ctlr_prop::exposeEnclDevices, 1},
    {zr_ctlr_prop::maintainPdFailHistory, 1},
    {zr_ctlr_prop::smartCopyBack, 1},
    {zr_ctlr_prop::spinDownTime, 30},
};

constexpr FactoryValue kFactoryBios[] = {
    {zr_bios_data::bootDevice, ZR_BOOT_DEVICE_NONE},
};

}  // namespace

void buildProperties(const json& controller, ZR_CTLR_PROP_EXT* record)
{
    std::memset(record, 0, sizeof *record);
    for (const FactoryValue& factory : kFactoryProperties)
        writeZrField(record, factory.field, factory.value);
    const json& stored = controller.value("properties", json::object());
    fillRecord(stored, zr_ctlr_prop::kFields, record, sizeof *record);
    // The bytes once: a second pass would cover the named fields again.
    if (stored.is_object()) {
        // Works on a copy, so that dropping the raw bytes for the second pass leaves the state as
        // it is.
        json named = stored;
        named.erase("record");
        fillRecord(named, zr_ctlr_prop::kExtFields, record, sizeof *record);
    }
}

void storeProperties(json& controller, const ZR_CTLR_PROP_EXT& record)
{
    json& stored = entryAt(controller, "properties");
    storeRecord(stored, zr_ctlr_prop::kFields, &record, sizeof record);
    storeRecord(stored, zr_ctlr_prop::kExtFields, &record, sizeof record);
}

void buildBiosData(const json& controller, ZR_BIOS_DATA* record)
{
    std::memset(record, 0, sizeof *record);
    for (const FactoryValue& factory : kFactoryBios)
        writeZrField(record, factory.field, factory.value);
    fillRecord(controller.value("bios", json::object()), zr_bios_data::kFields, record, sizeof *record);
    // Must come last, as it covers the fields written above.
    record->checksum = biosDataChecksum(*record);
}

void storeBiosData(json& controller, const ZR_BIOS_DATA& record)
{
    storeRecord(entryAt(controller, "bios"), zr_bios_data::kFields, &record, sizeof record);
}

bool forgetBootVd(json& controller, uint64_t targetId)
{
    ZR_BIOS_DATA record;
    buildBiosData(controller, &record);
    // With boot device 3, target id 5 changes nothing and returns false; 3 or kEveryVd clears it.
    // A boot device of another kind is left alone, even if its number matches.
    if (record.bootDeviceKind != ZR_BOOT_KIND_VD || record.bootDevice == ZR_BOOT_DEVICE_NONE ||
        (targetId != kEveryVd && record.bootDevice != targetId))
        return false;
    record.bootDevice = ZR_BOOT_DEVICE_NONE;
    // The checksum in this record is out of date by now, but the next build computes it anew.
    storeBiosData(controller, record);
    return true;
}

}  // namespace sim
