// The preserved cache of virtual drives that went offline or missing:
// lists the target ids whose cache the controller keeps, and discards it,
// deleting an offline drive as well when forced.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

class Adapter;

class PreservedCacheCp : public NXCliRootCp {
public:
    PreservedCacheCp() = default;
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~PreservedCacheCp() override = default;

    int getPrsrvdCacheBitmap(Adapter* adapter);
    bool isPrsrvdCacheEmpty() const;
    // The 64-bit form marks ids 0 to 63 only.
    bool isLDinBitMap(uint32_t targetId) const;

    // For the tests: the bitmaps as a read left them.
    void setBitmaps(uint64_t bits, const uint8_t* extendedBits, bool isExtended);

private:
    int show(Adapter* adapter, ArrayList<VirtualDisk*>* vds);
    int remove(KeyValueListHandle& options);
    void failRow(uint8_t targetId, int code, const std::string& message);

    uint8_t extendedBitmap[32] = {};
    uint64_t bitmap = 0;
    bool extended = false;
    bool failedAny = false;
    std::string vdWord;
    std::string vdDetWord;
};
