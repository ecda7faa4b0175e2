// A request for a virtual drive on new arrays: the caller groups
// unconfigured drives into one list per span, each span a new array. It
// knows the configurable drives (its candidates), the levels they can form,
// which drives a span may take, and the sizes the spans allow.
#pragma once

#include "model/UnConfiguredVd.h"

class UnCfgdVdOnFreshPd : public UnConfiguredVd {
public:
    using SpanLists = ArrayList<ArrayList<PhysicalDevice*>*>;

    // The controller's defaults; none when they cannot be read.
    static UnCfgdVdOnFreshPd* create(Controller* controller);

    UnCfgdVdOnFreshPd(Controller* controller, uint8_t stripSize, uint8_t ioPolicy, uint8_t writePolicy,
                      uint8_t readPolicy, uint8_t writeCacheBadBbu, uint8_t ldFlag)
        : UnConfiguredVd(controller, stripSize, ioPolicy, writePolicy, readPolicy, writeCacheBadBbu, ldFlag)
    {
    }
    ~UnCfgdVdOnFreshPd() override;

    int getAllowedRaidLevels(ArrayList<unsigned char>** out, uint8_t ssdOnly) override;
    int getVdSize(uint64_t* out) override;
    int validate(uint8_t* valid) override;

    // The controller's unconfigured drives that may be configured, in order;
    // the request keeps them.
    int getCandidatePdList(ArrayList<PhysicalDevice*>** out);
    // 1 when enough candidates may share a virtual drive with the drive.
    int isDriveMixAllowed(PhysicalDevice* drive);
    // 1 when the drive fits the last span the request holds and there is room.
    int canAddPd(PhysicalDevice* drive);
    // Drives per span; even for RAID 1 and 10.
    int setNumPds(uint8_t count);
    int getNumPds(uint8_t* out);
    // The span lists the caller makes, owns and stores here.
    SpanLists** getSpanPdLists() { return &spanPdLists; }
    int getMaxVdSize(uint64_t* out);
    int getSmallestPdSize(ArrayList<PhysicalDevice*>* list, uint64_t* out);
    int getDrivesPerSpan(uint8_t* out);
    // New lists of the SAS, or SATA, candidates; out is untouched when there
    // is none.
    int getSasCandidates(ArrayList<PhysicalDevice*>** out);
    int getSataCandidates(ArrayList<PhysicalDevice*>** out);

private:
    // Whether the spans keep the controller's per-span and span-count limits.
    int checkSpanLayout(uint8_t* valid);
    int candidatesOf(uint8_t interfaceCode, ArrayList<PhysicalDevice*>** out);

    uint8_t numPds = 0;
    SpanLists* spanPdLists = nullptr;
    ArrayList<PhysicalDevice*>* candidates = nullptr;
};
