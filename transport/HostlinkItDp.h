// The data provider of the HBA library, which is part of the program: it
// starts the library and hands it library request records.
#pragma once

#include <cstdint>

#include "records/hostlink/LibCommand.h"
#include "transport/DataProvider.h"

class HostlinkItDp : public DataProvider {
public:
    HostlinkItDp(const char* libraryName, const char* entryName);
    ~HostlinkItDp() override = default;

    // -1 without an entry or when the library did not start.
    int32_t execute(DpParams* params) override;
    bool accepts(uint8_t kind) override;

    // 1 without an entry.
    uint32_t processLibCommand(LibCommand* record);
    bool isInitialized() const { return initialized == 1; }
    void setFirstCtrlId(uint32_t id) { firstCtrlId = id; }

private:
    LibEntry entry;
    uint32_t firstCtrlId = 0;
    uint8_t initialized = 1;
};

// The provider for family 15, made on first use while the HBA library starts;
// null for any other family and for a command restricted to RAID controllers.
HostlinkItDp* getHostlinkItDp(uint32_t family);
// The provider for the family if this run made it, else null; never starts
// the library.
HostlinkItDp* existingHostlinkItDp(uint32_t family);

// Tests only: closes the HBA library if this run started it and drops the
// provider, so that the next getHostlinkItDp starts it again.
void forgetHostlinkItDpForTests();

// Tests only: the entry that a provider of the HBA library binds in place of
// ProcessLibCommandIT, so that a test can script the library; null restores it.
void setHbaLibraryEntryForTests(LibEntry entry);
