// The schema of the state file: the names its enumerated keys take and the
// named fields of the records, taken from the tables the readers use, and
// the text form (StateSchema.inc) that declares every key over them.
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrBiosData.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrDpm.h"
#include "records/mfi/ZrMfcData.h"
#include "records/mfi/ZrOob.h"
#include "records/mfi/ZrSnapDump.h"
#include "sim/devices/SesPages.h"
#include "sim/hostlink/BatteryFields.h"
#include "sim/hostlink/TopologyNames.h"
#include "sim/it/ItAdapter.h"
#include "sim/it/ItDiagBuffers.h"
#include "sim/it/PlatformNames.h"
#include "sim/shared/DeviceNames.h"
#include "sim/shared/DeviceStates.h"
#include "sim/shared/Faults.h"
#include "sim/shared/Schema.h"
#include "sim/shared/Topology.h"

namespace sim::schema {

namespace {

// The included file has to expand to string literals and nothing else, since it stands as the
// initializer of this array. Adjacent literals join into one text, and the lone semicolon after
// the include ends the declaration.
constexpr const char kSchemaText[] =
#include "sim/shared/StateSchema.inc"
    ;

// Appends a field unless the node already has one of that name. The first entry wins, so when
// several tables feed one node their order decides which type a shared name gets. The type is kept
// as a pointer, so the node behind it must stay at its address.
void addField(Node& node, const std::string& name, const Node* type)
{
    // byName maps a name to its index in fields. The size is read before the push_back, so it is
    // the index the new entry will get: 0 for the first, 1 for the second.
    if (node.byName.emplace(name, node.fields.size()).second)
        node.fields.push_back({name, type, false, "0"});
}

// A whole number of the field's bits, two's complement taken, as the
// readers take it; a record field of one bit, a flag, takes true and false
// for 1 and 0 too.
Node& bitsNode(Schema& schema, const std::string& name, unsigned bits, bool truth)
{
    Node& node = schema.define(name);
    node.type = truth && bits == 1 ? Type::RecordField : Type::Number;
    // 64 bits are handled apart because shifting a 64-bit value by 64 is undefined. Eight bits
    // give 255.
    node.max = bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
    // The lower bound is that of a signed field of the same width, so 8 bits accept -128 to 255
    // and 1 bit accepts -1 to 1. Zero bits need their own case, as bits - 1 would wrap to a huge
    // shift count.
    node.min = bits >= 64 ? INT64_MIN : bits == 0 ? 0 : -static_cast<int64_t>(uint64_t{1} << (bits - 1));
    return node;
}

// Returns one shared node per width, made on first use. The prefix keeps record fields apart from
// plain numbers: the two differ in type at one bit, so a common name would let whichever came
// first decide whether true and false are taken.
const Node& widthNode(Schema& schema, unsigned bits, bool truth)
{
    std::string name = (truth ? "RECORD_BITS_" : "BITS_") + std::to_string(bits);
    if (const Node* known = schema.named(name))
        return *known;
    return bitsNode(schema, name, bits, truth);
}

// Takes the table by reference to an array so that its length is deduced; a pointer would not
// match. Passing true makes each one-bit field a flag.
template <size_t N>
void addFields(Schema& schema, Node& node, const ZrNamedField (&fields)[N])
{
    for (const ZrNamedField& named : fields)
        addField(node, named.name, &widthNode(schema, named.field.bits, true));
}

Node& objectNode(Schema& schema, const char* name)
{
    Node& node = schema.define(name);
    node.type = Type::Object;
    return node;
}

// Makes one object node per record. The references held here, such as numbers and detail, are used
// while widthNode defines further nodes, so define must not move the nodes it already made.
void registerRecords(Schema& schema)
{
    // Widths in this table count bytes, hence the factor 8: a width of 2 uses BITS_16.
    Node& numbers = objectNode(schema, "CTRL_INFO_NUMBERS");
    for (const auto& field : zr_ctrl_info::kNumbers)
        addField(numbers, field.name, &widthNode(schema, 8u * field.width, false));
    Node& properties = objectNode(schema, "PROPERTY_FIELDS");
    addFields(schema, properties, zr_ctlr_prop::kFields);
    addFields(schema, properties, zr_ctlr_prop::kExtFields);
    addFields(schema, objectNode(schema, "BIOS_FIELDS"), zr_bios_data::kFields);
    addFields(schema, objectNode(schema, "MFC_FIELDS"), zr_mfc_data::kFields);
    addFields(schema, objectNode(schema, "SNAPDUMP_FIELDS"), zr_snapdump::kFields);
    addFields(schema, objectNode(schema, "OOB_FIELDS"), zr_oob::kFields);
    addFields(schema, objectNode(schema, "AUTO_CONFIG_FIELDS"), zr_auto_config::kFields);
    addFields(schema, objectNode(schema, "BBU_STATUS_FIELDS"), kBbuStatusFields);
    // Three tables merge into this one node; a name that occurs in more than one keeps the type
    // from the earliest.
    Node& detail = objectNode(schema, "BBU_DETAIL_FIELDS");
    addFields(schema, detail, kBbuGasGaugeFields);
    addFields(schema, detail, kBbuType2Fields);
    addFields(schema, detail, kBbuDurakeepFields);
    addFields(schema, objectNode(schema, "BBU_CAPACITY_FIELDS"), kBbuCapacityFields);
    addFields(schema, objectNode(schema, "BBU_DESIGN_FIELDS"), kBbuDesignFields);
    addFields(schema, objectNode(schema, "BBU_LEARN_FIELDS"), kBbuLearnFields);
    Node& summary = objectNode(schema, "DPM_SUMMARY_FIELDS");
// The width comes from the struct member itself, so a 4-byte member uses BITS_32 and follows a
// change of the struct. The kind argument is ignored.
#define SIM_SCHEMA_SUMMARY(column, member, kind) \
    addField(summary, column, &widthNode(schema, 8u * sizeof(ZR_DPM_SUMMARY::member), false));
    ZR_DPM_SUMMARY_FIELDS(SIM_SCHEMA_SUMMARY)
#undef SIM_SCHEMA_SUMMARY
}

void registerNames(Schema& schema)
{
// The list is registered under its identifier as spelled here, including a qualifier such as it::,
// so renaming an array also changes the name the schema knows it by.
#define SIM_SCHEMA_NAMES(list) schema.nameList(#list, namesOf<list>());
    SIM_SCHEMA_NAMES(kDriveStateNames)
    SIM_SCHEMA_NAMES(kVdStateNames)
    SIM_SCHEMA_NAMES(kDriveInterfaceNames)
    SIM_SCHEMA_NAMES(kDriveMediaNames)
    SIM_SCHEMA_NAMES(kDeviceTypeNames)
    SIM_SCHEMA_NAMES(kEnclosureTypeNames)
    SIM_SCHEMA_NAMES(kSesStatusNames)
    SIM_SCHEMA_NAMES(kSelfTestResults)
    SIM_SCHEMA_NAMES(kEraseMethods)
    SIM_SCHEMA_NAMES(kSenseFormats)
    SIM_SCHEMA_NAMES(kExpanderTypes)
    SIM_SCHEMA_NAMES(kFaultRequests)
    SIM_SCHEMA_NAMES(kControllerKinds)
    SIM_SCHEMA_NAMES(kSpareTypeNames)
    SIM_SCHEMA_NAMES(kSectorImageNames)
    SIM_SCHEMA_NAMES(kAccessNames)
    SIM_SCHEMA_NAMES(kWritePolicyNames)
    SIM_SCHEMA_NAMES(kReadPolicyNames)
    SIM_SCHEMA_NAMES(kIoPolicyNames)
    SIM_SCHEMA_NAMES(kDiskCacheNames)
    SIM_SCHEMA_NAMES(kVdOperationNames)
    SIM_SCHEMA_NAMES(kModuleTypeNames)
    SIM_SCHEMA_NAMES(kModuleStateNames)
    SIM_SCHEMA_NAMES(kZrBbuStatusBits)
    SIM_SCHEMA_NAMES(kEventLocaleNames)
    SIM_SCHEMA_NAMES(kEventClassNames)
    SIM_SCHEMA_NAMES(kCapacityUnitNames)
    SIM_SCHEMA_NAMES(kPatrolModeNames)
    SIM_SCHEMA_NAMES(kCcModeNames)
    SIM_SCHEMA_NAMES(kConnectorLocationNames)
    SIM_SCHEMA_NAMES(kPhyDeviceNames)
    SIM_SCHEMA_NAMES(kLaneClockNames)
    SIM_SCHEMA_NAMES(kLaneDeviceNames)
    SIM_SCHEMA_NAMES(kSecurityProtocolNames)
    SIM_SCHEMA_NAMES(it::kPhyLocationNames)
    SIM_SCHEMA_NAMES(it::kErrnoNames)
    SIM_SCHEMA_NAMES(it::kDiagBufferTypes)
    SIM_SCHEMA_NAMES(it::kDiagTriggerTables)
    SIM_SCHEMA_NAMES(kSesElementTypes)
#undef SIM_SCHEMA_NAMES
    schema.nameList("ctrlInfoFlags", namesOf<zr_ctrl_info::kFlags>());
}

// The numbers of the atoms the text names.
void registerAtoms(Schema& schema)
{
    // For 8 bits this gives u8 a maximum of 255 and s8 the range -128 to 127. At 64 bits the
    // unsigned shift would be undefined, and negating the cast of 2^63 would overflow. The
    // unsigned nodes keep the default minimum of Node.
    for (unsigned bits : {8u, 16u, 32u, 64u}) {
        Node& u = schema.define("u" + std::to_string(bits));
        u.type = Type::Number;
        u.max = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
        Node& s = schema.define("s" + std::to_string(bits));
        s.type = Type::Number;
        s.min = bits == 64 ? INT64_MIN : -static_cast<int64_t>(uint64_t{1} << (bits - 1));
        s.max = bits == 64 ? static_cast<uint64_t>(INT64_MAX) : (uint64_t{1} << (bits - 1)) - 1;
    }
    // Any number the topology can write: signed or not, within 64 bits.
    Node& number = schema.define("number");
    number.type = Type::Number;
    number.min = INT64_MIN;
    number.max = ~uint64_t{0};
    // The first element spells out std::pair because the loop deduces the element type from it;
    // the bare braces after it could not supply one.
    for (auto [name, type] : {std::pair{"bool", Type::Boolean},
                              {"text", Type::Text},
                              {"hex", Type::Hex},
                              {"null", Type::Null},
                              {"any", Type::Any}})
        schema.define(name).type = type;
}

}  // namespace

const Schema& stateSchema()
{
    // Built on the first call, once even if threads race for it. The Schema is never deleted, so
    // the reference stays valid during static destruction too. Atoms, names and records are
    // registered before parse, as the text builds on them.
    static const Schema& schema = []() -> const Schema& {
        auto* made = new Schema;
        registerAtoms(*made);
        registerNames(*made);
        registerRecords(*made);
        made->parse(kSchemaText);
        return *made;
    }();
    return schema;
}

}  // namespace sim::schema
