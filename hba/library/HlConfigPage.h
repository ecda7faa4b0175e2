// MPI 2 configuration page access: the header request, the page read with
// its page-size cache, the page write, and the configuration-page DCMDs
// (0x07040000, 0x01400100) that applications send through (6,3).
#pragma once

#include <cstdint>
#include <cstdlib>

#include "records/hostlink/LibCommand.h"
#include "records/mpi/MpiMessages.h"

// One page access, zeroed by its caller. pData is the caller's heap buffer
// (malloc): a read may replace it by a larger one, so callers take it back
// from here.
struct ConfigPageRequest {
    uint8_t* pData;
    uint32_t ctrlId;
    // In: the size of pData; after a header or read request: the page's size.
    uint32_t dataLen;
    MpiConfigRequest request;
};

uint32_t GetConfigPageSize(ConfigPageRequest* icp);
uint32_t GetConfigPage(ConfigPageRequest* icp, uint8_t action);
uint32_t WriteConfigPage(ConfigPageRequest* icp, uint8_t action);
uint32_t GetSASConfigPageFunc(LibCommand* plcp);

// A heap page buffer that frees itself; readers take its slot.
class PageBuffer {
public:
    explicit PageBuffer(uint32_t size) : data(static_cast<uint8_t*>(std::calloc(1, size ? size : 1))) {}
    ~PageBuffer() { std::free(data); }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    bool ok() const { return data != nullptr; }
    uint8_t** slot() { return &data; }
    uint8_t* get() const { return data; }
    template <typename Page>
    const Page* as() const
    {
        return reinterpret_cast<const Page*>(data);
    }

private:
    uint8_t* data;
};
