// Data objects with settable answers behind real model objects, and a RAID
// data object that hands out what a test builds, for unit tests of the model.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "json/Json.h"
#include "mfi/AdapterDataUnbuilt.h"
#include "mfi/PdDataUnbuilt.h"
#include "mfi/RmDataUnbuilt.h"
#include "mfi/VdDataUnbuilt.h"
#include "model/Adapter.h"
#include "model/Array.h"
#include "model/DiskGroup.h"
#include "model/ElementData.h"
#include "model/PhysicalDevice.h"
#include "model/RaidElementFactory.h"
#include "model/RaidManager.h"
#include "model/RmCfg.h"
#include "model/Span.h"
#include "model/Spare.h"
#include "model/VirtualDisk.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrPdInfo.h"
#include "transport/ControllerId.h"
#include "transport/ZorOriHwrController.h"

// Builds real model objects (drives, virtual drives, arrays, spans, spares, an adapter) over data
// objects whose answers come from plain fields a test can set. A test gives FakeRmDataCreator a
// setup function; when the factory makes the RAID data object, setup fills its drives, lists and
// configuration builder, and the object then answers from them and counts many of its calls by
// name. The creator's state is static and shared by the whole process, so install and setup must
// come before the manager is made.
struct FakeController {
    HlCtrlId id;
    ZorOriHwrController controller{&id};
    explicit FakeController(uint32_t libId = 2) : id(libId, CTRL_INDEX_UNASSIGNED) {}
};

// A drive; a failing status makes every getter fail.
struct FakePdState {
    // Tests fill this with designated initializers such as {.deviceId = 4, .slot = 4, .fwState =
    // 0}. It must therefore stay an aggregate, and moving a field can stop those lists compiling,
    // since C++20 wants them in declaration order.
    uint16_t deviceId = 0;
    uint16_t enclId = 252;
    uint8_t slot = 0;
    uint8_t deviceType = 0;
    uint16_t fwState = 0x18;
    uint64_t coerced = 1000;
    uint16_t blockSize = 512;
    uint8_t media = 0;
    uint8_t intf = 2;
    bool missing = false;
    uint8_t configurable = 0;
    uint8_t foreign = 0;
    uint16_t piEligible = 1;
    uint32_t epd = 0;
    int disabledForRemoval = 0;
    uint32_t progress = 0;
    uint8_t copyBackAllowed = 1;
    int status = 0;
    // These two texts stand alone: changing fwState or coerced does not change what PdInfo reports
    // as State and Size.
    std::string state = "Onln";
    std::string size = "1.000 GB";
};

// Holds its own copy of the state, so a test alters a living drive through fakeOf(pd)->s, not
// through the struct it passed in.
class FakePd : public PdDataUnbuilt {
public:
    explicit FakePd(FakePdState s, Controller* c = nullptr) : PdDataUnbuilt(c, nullptr), s(s) {}
    FakePdState s;

    // Applies status for the getters that go through it. A non-zero status is returned as it is
    // and *out stays as the caller left it; otherwise the field is cast to the type of the out
    // parameter.
    template <typename T, typename V>
    int give(T* out, V v)
    {
        if (s.status != 0)
            return s.status;
        *out = static_cast<T>(v);
        return 0;
    }
    int getDeviceId(uint16_t* o) override { return give(o, s.deviceId); }
    int getEnclDeviceId(uint16_t* o) override { return give(o, s.enclId); }
    int getSlotNumber(uint8_t* o) override { return give(o, s.slot); }
    int getDeviceType(uint8_t* o) override { return give(o, s.deviceType); }
    int getFwState(uint16_t* o) override { return give(o, s.fwState); }
    int getCoercedSize(uint64_t* o) override { return give(o, s.coerced); }
    int getBlockSize(uint16_t* o) override { return give(o, s.blockSize); }
    int getPhyDeviceType(uint8_t* o) override { return give(o, s.media); }
    int getDeviceInterface(uint8_t* o) override { return give(o, s.intf); }
    int isConfigurable(uint8_t* o) override { return give(o, s.configurable); }
    int doesPdContainFrnCfg(uint8_t* o) override { return give(o, s.foreign); }
    int isPDPIEligibile(uint16_t* o) override { return give(o, s.piEligible); }
    int isPdEpd(uint32_t* o) override { return give(o, s.epd); }
    int isCopyBackAllowedToStart(uint8_t* o) override { return give(o, s.copyBackAllowed); }
    // Does not fail with the others: a drive whose status is set answers 1, as a missing one does,
    // and the call still returns 0.
    int isPdMissing(uint8_t* o) override
    {
        *o = s.missing || s.status != 0 ? 1 : 0;
        return 0;
    }
    // The return value is the answer itself, not a status, so a failing status plays no part.
    int isPDdisabledForRemoval() override { return s.disabledForRemoval; }
    // The caller's buffer must hold kPdProgressSize bytes. All of them are cleared, then progress
    // fills the first four in the machine's byte order.
    int getProgress(uint8_t* p) override
    {
        std::memset(p, 0, kPdProgressSize);
        std::memcpy(p, &s.progress, sizeof s.progress);
        return 0;
    }
    int PdInfo(json::Object& row) override
    {
        if (s.status != 0)
            return s.status;
        // With the default enclosure, a drive in slot 6 reads "252:6".
        row["EID:Slt"] = json::String(std::to_string(s.enclId) + ":" + std::to_string(s.slot));
        row["DID"] = json::Signed(s.deviceId);
        row["State"] = json::String(s.state);
        row["Size"] = json::String(s.size);
        return 0;
    }
};

inline PhysicalDevice* makePd(FakePdState s, Controller* c = nullptr)
{
    return new PhysicalDevice(new FakePd(s, c), c);
}

// The cast is unchecked, so the drive must come from makePd; with any other data object behind it
// the result is undefined.
inline FakePd* fakeOf(PhysicalDevice* pd) { return static_cast<FakePd*>(pd->getData()); }

// Has no status field, unlike a drive's state: the getters that answer from it always return 0.
struct FakeVdState {
    uint16_t targetId = 0;
    uint8_t prl = 5;
    uint8_t srl = 0;
    uint8_t spanDepth = 1;
    uint8_t drivesPerSpan = 3;
    uint64_t startBlock = 0;
    uint64_t dataSize = 0;
    uint8_t state = 3;
    uint8_t pi = 0;
    uint8_t encryption = 0;
    uint8_t power = 0;
    uint8_t diskCache = 0;
    uint8_t access = 0;
    uint32_t progress = 0;
    bool sscd = false;
    bool epd = false;
    std::string type = "RAID5";
    std::string stateText = "Optl";
};

class FakeVdId : public VdId {
public:
    // The base gets only the low eight bits, while target keeps all sixteen: for 300 the base is
    // given 44 and getTargetId still answers 300.
    explicit FakeVdId(uint16_t t) : VdId(static_cast<uint8_t>(t)), target(t) {}
    uint16_t getTargetId() override { return target; }
    bool isEqual(VdId* other) override { return other && other->getTargetId() == target; }
    uint16_t target;
};

class FakeVd : public VdDataUnbuilt {
public:
    // In the initializers s means the parameter, not the member. That matters for the id, because
    // the base is built before the member s exists.
    FakeVd(FakeVdState s, Controller* c) : VdDataUnbuilt(c, new FakeVdId(s.targetId)), s(s) {}
    // The list and the spans given to addSpan end here, so a test must not delete a span it has
    // added.
    ~FakeVd() override { deleteWithElements(spans); }
    FakeVdState s;
    ArrayList<Span*>* spans = nullptr;

    // The comma form stores the answer first and then returns 0; the one-line getters below share
    // it.
    int getPrl(uint8_t* o) override { return *o = s.prl, 0; }
    int getSrl(uint8_t* o) override { return *o = s.srl, 0; }
    int getSpanDepth(uint8_t* o) override { return *o = s.spanDepth, 0; }
    int getNumDrivesPerSpan(uint8_t* o) override { return *o = s.drivesPerSpan, 0; }
    int getStartBlock(uint64_t* o) override { return *o = s.startBlock, 0; }
    int getVdDataSize(uint64_t* o) override { return *o = s.dataSize, 0; }
    int getState(uint8_t* o) override { return *o = s.state, 0; }
    int getDsblPIInfo(uint8_t* o) override { return *o = s.pi, 0; }
    int getEncryptionType(uint8_t* o) override { return *o = s.encryption, 0; }
    int getPowerPolicy(uint8_t* o) override { return *o = s.power, 0; }
    int getDiskCachePolicy(uint8_t* o) override { return *o = s.diskCache, 0; }
    int getCurrentAccessPolicy(uint8_t* o) override { return *o = s.access, 0; }
    int getVdProgress(uint8_t* p) override
    {
        std::memset(p, 0, kLdProgressSize);
        std::memcpy(p, &s.progress, sizeof s.progress);
        return 0;
    }
    bool isVdSSCD() override { return s.sscd; }
    bool isVolumeEPD() override { return s.epd; }
    int getVdInfo(json::Object& row) override
    {
        row["TYPE"] = json::String(s.type);
        row["State"] = json::String(s.stateText);
        return 0;
    }
    // Lends the list without giving it away. Until the first addSpan there is none, and the call
    // fails with *o untouched.
    int getSpanList(ArrayList<Span*>** o) override
    {
        if (!spans)
            return -1;
        *o = spans;
        return 0;
    }
    // Takes over the span and makes the list on first use, which is what turns getSpanList from
    // failing to succeeding.
    int addSpan(Span* span) override
    {
        if (!spans)
            spans = new ArrayList<Span*>(4);
        spans->add(span);
        return 0;
    }
};

inline VirtualDisk* makeVd(FakeVdState s, Controller* c = nullptr)
{
    return new VirtualDisk(new FakeVd(s, c), c);
}

class FakeArrayData : public ArrayData {
public:
    FakeArrayData(uint64_t size, uint16_t ref, bool isNew = false)
        : ArrayData(nullptr, nullptr), size(size), ref(ref), fresh(isNew)
    {
    }
    uint64_t size;
    uint16_t ref;
    bool fresh;
    uint8_t maxLd = 16;
    int setSizeCalls = 0;
    // A new array has no size or reference to give: both getters return -1 and leave *o alone,
    // while isNewArray and getMaxLdPerArray still answer.
    int getSize(uint64_t* o) override { return fresh ? -1 : (*o = size, 0); }
    int getArrayRef(uint16_t* o) override { return fresh ? -1 : (*o = ref, 0); }
    int getMaxLdPerArray(uint8_t* o) override { return *o = maxLd, 0; }
    int isNewArray(uint8_t* o) override { return *o = fresh ? 1 : 0, 0; }
    // Records the size and the number of calls but leaves fresh set, so for a new array the test
    // reads the size field, not getSize.
    int setSize(uint64_t* s) override
    {
        ++setSizeCalls;
        size = *s;
        return 0;
    }
};

inline ArrayHmg* makeArray(uint64_t size, uint16_t ref, Controller* c = nullptr, bool isNew = false)
{
    return new ArrayHmg(new FakeArrayData(size, ref, isNew), c);
}

class FakeSpanData : public SpanData {
public:
    FakeSpanData(uint64_t start, uint64_t blocks) : SpanData(nullptr, nullptr), start(start), blocks(blocks)
    {
    }
    uint64_t start, blocks;
    int getStartBlock(uint64_t* o) override { return *o = start, 0; }
    int getNumBlocks(uint64_t* o) override { return *o = blocks, 0; }
};

class FakeSpareData : public SpareData {
public:
    FakeSpareData(uint8_t affinity, uint8_t revertible)
        : SpareData(nullptr, nullptr), affinity(affinity), revertible(revertible)
    {
    }
    uint8_t affinity, revertible;
    int isEnclAffinity(uint8_t* o) override { return *o = affinity, 0; }
    int isRevertible(uint8_t* o) override { return *o = revertible, 0; }
};

struct FakeAdapterState {
    uint8_t hddSsdMix = 0;
    uint8_t ssdMix = 0;
    uint8_t hddMix = 0;
    uint8_t maxVd = 64;
    uint8_t enhancedR1e = 0;
    uint8_t srl03 = 0;
    uint8_t newFrnApi = 1;
    uint16_t maxSsc = 0;
    uint16_t currentSsc = 0;
    uint32_t oem = 0;
    uint16_t fwForward = 0;
    uint16_t fwBackward = 0;
    int oemCalls = 0;
    // The enclosure list: the fixed form, no partner ids.
    bool enclExt = false;
    uint8_t enclPartnerIds = 0;
    uint16_t bootPd = 0xFFFF;
};

class FakeAdapterData : public AdapterDataUnbuilt {
public:
    // Keeps a pointer, not a copy. A test can change an answer after the adapter exists, and the
    // state must outlive the adapter's last query.
    explicit FakeAdapterData(FakeAdapterState* s) : AdapterDataUnbuilt(nullptr, nullptr), s(s) {}
    FakeAdapterState* s;
    int isAllowHDDSSDMix(uint8_t* o) override { return *o = s->hddSsdMix, 0; }
    int isAllowSSDMixInLd(uint8_t* o) override { return *o = s->ssdMix, 0; }
    int isAllowMixInLd(uint8_t* o) override { return *o = s->hddMix, 0; }
    int getMaxAllowedVd(uint8_t* o) override { return *o = s->maxVd, 0; }
    int isEnhancedRaid1Esupported(uint8_t* o) override { return *o = s->enhancedR1e, 0; }
    bool isSupportEnclExt() override { return s->enclExt; }
    int isEnclPartnerDevIdSupported(uint8_t* o) override { return *o = s->enclPartnerIds, 0; }
    int getBootPdDevId(uint16_t* o) override { return *o = s->bootPd, 0; }
    int isSRL03Supported(uint8_t* o) override { return *o = s->srl03, 0; }
    int isNewFrnCfgAPISupported(uint8_t* o) override { return *o = s->newFrnApi, 0; }
    int getMaxConfigurableSSCSize(uint16_t* o) override { return *o = s->maxSsc, 0; }
    int getCurrentSSCSize(uint16_t* o) override { return *o = s->currentSsc, 0; }
    int getOem(uint32_t* o) override { return ++s->oemCalls, *o = s->oem, 0; }
    // The flag follows the version: fwForward 3 gives needed 1 and *fw 3, and fwForward 0 gives
    // needed 0.
    int doesAppNeedToBeUpdated(uint8_t* needed, uint16_t* fw, uint16_t* app) override
    {
        *fw = s->fwForward;
        *app = 0;
        *needed = s->fwForward > 0 ? 1 : 0;
        return 0;
    }
    // Here needed stays 0 whatever fwBackward holds; only *fw carries the setting.
    int doesFwNeedToBeUpdated(uint8_t* needed, uint16_t* fw, uint16_t* app) override
    {
        *fw = s->fwBackward;
        *app = 0;
        *needed = 0;
        return 0;
    }
};

// The RAID data object of a test: the adapter, drive lists and configuration
// it hands out come from the test's own builders.
class FakeRmData : public RmDataUnbuilt {
public:
    explicit FakeRmData(Controller* c) : RmDataUnbuilt(c) {}
    ~FakeRmData() override { deleteWithElements(drives); }

    FakeAdapterState adapterState;
    int adapterStatus = 0;
    int uncfgStatus = 0;
    int cfgStatus = 0;
    int frnCountAnswer = 2;
    int frnCountCalls = 0;
    uint8_t vdCount = 0;
    // Owns each drive made by addDrive until this object is destroyed.
    ArrayList<PhysicalDevice*>* drives = new ArrayList<PhysicalDevice*>(4);
    // Borrowed pointers, normally from addDrive. These vectors free nothing, so a drive put here
    // needs an owner elsewhere.
    std::vector<PhysicalDevice*> uncfg;
    std::vector<PhysicalDevice*> system;
    // The drives a fresh read lists, each one a new object of the list's.
    std::vector<FakePdState> freshList;
    // Runs at each getRmCfg call, after setup has returned, so it must capture setup's locals by
    // value. Left empty, the configuration is an empty RmCfg.
    std::function<RmCfg*(FakeRmData&)> buildCfg;
    // Reading a name that was never counted inserts it with 0, so a test can compare any entry
    // without checking that it exists.
    std::map<std::string, int> calls;

    PhysicalDevice* addDrive(FakePdState s)
    {
        PhysicalDevice* pd = makePd(s, controller);
        drives->add(pd);
        return pd;
    }

    int initialize() override { return ++calls["initialize"], 0; }
    // The call is counted before the refusal, and a refused call leaves *out untouched. The
    // adapter made here reads adapterState inside this object.
    int createAdapter(Adapter** out) override
    {
        ++calls["createAdapter"];
        if (adapterStatus != 0)
            return adapterStatus;
        *out = new Adapter(new FakeAdapterData(&adapterState), controller);
        return 0;
    }
    int getUncfgPdList(ArrayList<PhysicalDevice*>** out) override
    {
        ++calls["getUncfgPdList"];
        if (uncfgStatus != 0)
            return uncfgStatus;
        *out = listOf(uncfg);
        return 0;
    }
    int getSystemPdList(ArrayList<PhysicalDevice*>** out) override
    {
        *out = listOf(system);
        return 0;
    }
    // Makes new drive objects on each call, separate from those in drives even when the device ids
    // match. Nothing here keeps or frees them, so the list and its drives belong to the receiver.
    int getPdList(ArrayList<PhysicalDevice*>** out) override
    {
        ++calls["getPdList"];
        *out = new ArrayList<PhysicalDevice*>(4);
        for (const FakePdState& state : freshList)
            (*out)->add(makePd(state, controller));
        return 0;
    }
    int getRmCfg(RmCfg** out) override
    {
        ++calls["getRmCfg"];
        if (cfgStatus != 0)
            return cfgStatus;
        *out = buildCfg ? buildCfg(*this) : new RmCfg;
        return 0;
    }
    using RmDataUnbuilt::getPd;
    // The drive kept under that id, as the controller's drive cache answers.
    PhysicalDevice* getPd(uint16_t deviceId) override
    {
        // Counted even when nothing matches, which lets a test tell a cached lookup from one that
        // came this far. With duplicate ids the drive added first wins.
        ++calls["getPdById"];
        for (uint16_t i = 0; i < drives->getCount(); ++i)
            if (fakeOf(drives->get(i))->s.deviceId == deviceId)
                return drives->get(i);
        return nullptr;
    }
    // Finds nothing by slot, even for a drive that getPd would find by id.
    PhysicalDevice* getPd(EnclSlotId*) override { return ++calls["getPdBySlot"], nullptr; }
    using RmDataUnbuilt::getVd;
    // Makes a new object on each call, with default state apart from the requested id. It is not
    // kept here, so the receiver has to free it.
    int getVd(VdId* id, VirtualDisk** out) override
    {
        ++calls["getVdNew"];
        *out = makeVd(FakeVdState{.targetId = id->getTargetId()}, controller);
        return 0;
    }
    // Only counts: the virtual drive passed in is neither replaced nor changed.
    int getVd(VdId*, VirtualDisk**, uint8_t) override { return ++calls["getVdRefresh"], 0; }
    int getVdCount(uint8_t* count) override { return *count = vdCount, 0; }
    // The count is the return value and may be negative to play a failure; status is optional and
    // is set to 0 even then.
    int getFrnCfgCount(uint8_t* status) override
    {
        ++frnCountCalls;
        if (status)
            *status = 0;
        return frnCountAnswer;
    }
    // Reports success without writing the configuration pointer, so a caller sees whatever it held
    // before.
    int getFrnRmCfg(RmCfg**, uint8_t, uint8_t) override { return ++calls["getFrnRmCfg"], 0; }
    int importFrnCfg(uint8_t) override { return ++calls["importFrnCfg"], 0; }
    int isCfgQuerySupportedA(uint8_t* out) override { return *out = 1, 0; }
    int isCfgQuerySupportedB(DiskGroup*, uint8_t* out) override { return *out = 1, 0; }
    // The fixed enclosure list of these device ids.
    std::vector<uint16_t> enclosures;
    int enclListStatus = 0;
    int getEnclListInfo(uint8_t* list) override
    {
        ++calls["getEnclListInfo"];
        ZR_ENCL_LIST answer{};
        // count grows with each entry copied, so it stays 0 for no enclosures and stops at
        // ZR_MAX_ENCLOSURES when the vector is longer.
        for (size_t i = 0; i < enclosures.size() && i < ZR_MAX_ENCLOSURES; ++i) {
            answer.entries[i].deviceId = enclosures[i];
            answer.count = static_cast<uint32_t>(i + 1);
        }
        // The list is copied out even when enclListStatus is a failure, so a caller has to go by
        // the status.
        std::memcpy(list, &answer, sizeof answer);
        return enclListStatus;
    }
    // An enclosure's own record: no partner.
    int getEnclPDInfo(uint16_t deviceId, _ZR_PD_INFO* info) override
    {
        std::memset(info, 0, sizeof *info);
        info->deviceId = deviceId;
        info->enclDeviceId = deviceId;
        info->enclPartnerDevId = 0xFFFF;
        return 0;
    }

private:
    // The list is new on each call but the drives are not: the receiver frees the list alone,
    // since the drives stay with their owner.
    static ArrayList<PhysicalDevice*>* listOf(const std::vector<PhysicalDevice*>& v)
    {
        auto* list = new ArrayList<PhysicalDevice*>(4);
        for (PhysicalDevice* pd : v)
            list->add(pd);
        return list;
    }
};

// Puts a creator of FakeRmData into the factory before the first getInstance;
// the test reaches the object it made through last().
struct FakeRmDataCreator {
    // Being a static local of an inline function, the pointer is one for the whole program. It is
    // not cleared when the object dies, so use it only while that object lives.
    static FakeRmData*& last()
    {
        static FakeRmData* made = nullptr;
        return made;
    }
    static std::function<void(FakeRmData&)>& setup()
    {
        static std::function<void(FakeRmData&)> fn;
        return fn;
    }
    // Setup runs on the finished object before anyone else sees it, so a setup assigned after the
    // manager was made has no effect on that manager. This works without install when called
    // directly.
    static RmData* create(Controller* c)
    {
        auto* data = new FakeRmData(c);
        if (setup())
            setup()(*data);
        last() = data;
        return data;
    }
    // For one test, ahead of the MFI creator, which never declines: put in
    // the factory once per process, it declines once the test uninstalls it,
    // so that the controllers of later tests get their own RAID data.
    static void install()
    {
        static bool installed = false;
        if (!installed)
            RmDataFactory::instance()->addCreatorFirst(
                RmDataCreator(&FakeRmDataCreator::createWhileInstalled));
        installed = true;
        active() = true;
    }
    // The creator stays in the factory and only declines from now on. Setup is dropped too,
    // because it may hold references to locals of the test that just ended.
    static void uninstall()
    {
        active() = false;
        setup() = nullptr;
    }

private:
    static bool& active()
    {
        static bool on = false;
        return on;
    }
    // Returning null is how a creator declines, and the factory then asks the next one.
    static RmData* createWhileInstalled(Controller* c) { return active() ? create(c) : nullptr; }
};

// Links a drive to an array both ways, as the configuration builder does.
inline void addMember(Array* array, PhysicalDevice* pd)
{
    // Both directions are needed: the array lists its drives, and the drive answers getArray from
    // its own link.
    array->addPd(pd);
    pd->setArray(array);
}

// Links a virtual drive's span to an array.
inline Span* addSpan(VirtualDisk* vd, Array* array, uint64_t start, uint64_t blocks)
{
    // The span passes to the virtual drive's data below, so the returned pointer is borrowed.
    auto* span = new Span(new FakeSpanData(start, blocks), nullptr);
    span->setArray(array);
    // Unchecked cast: the virtual drive must come from makeVd.
    static_cast<FakeVd*>(vd->getData())->addSpan(span);
    array->addVd(vd);
    return span;
}
