// The answers of read-only SCSI commands (INQUIRY, REPORT LUNS, MODE SENSE,
// RECEIVE DIAGNOSTIC RESULTS, IDENTIFY through ATA pass-through) of the
// devices behind the IT controllers, kept in the library's read cache:
// several library functions and the program's own pass-through requests
// ask for the same answers, and a device is asked once until a change.
#pragma once

#include <cstdint>

// One SCSI request in a pass-through frame (64-byte header, then the data):
// served from the cache when it holds the answer, else sent by the caller,
// whose good answer keep() stores.
class HlCachedRead {
public:
    HlCachedRead(uint32_t ctrlId, uint8_t* frame);
    bool served() const { return served_; }
    // After the request: the library status it ended with.
    void keep(uint32_t status) const;

private:
    uint32_t ctrlId;
    uint8_t* frame;
    bool cacheable = false;
    bool served_ = false;
    uint32_t asked = 0;
    uint64_t generation = 0;
};

// The reads of this thread within its scope go to the devices, and their
// answers replace the kept ones: those of one SES page, or every read.
class HlFreshReads {
public:
    static constexpr int kEveryRead = -1;
    explicit HlFreshReads(int sesPage = kEveryRead);
    ~HlFreshReads();
    HlFreshReads(const HlFreshReads&) = delete;
    HlFreshReads& operator=(const HlFreshReads&) = delete;

private:
    int previous;
};
