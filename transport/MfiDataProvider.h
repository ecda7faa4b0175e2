// The base of the MFI provider: routes each MFI parameter kind to its own
// send operation through a table of handlers bound to the provider.
#pragma once

#include <cstdint>

#include "base/CBFunctor.h"
#include "transport/DataProvider.h"

class MfiDpParams;

class MfiDataProvider : public DataProvider {
public:
    MfiDataProvider();
    ~MfiDataProvider() override;

    // Statuses travel in full: a library status never narrows to success.
    int32_t execute(DpParams* params) override;
    bool accepts(uint8_t kind) override;

    virtual int32_t sendDcmd(MfiDpParams* params) = 0;
    virtual int32_t sendDcdb(MfiDpParams* params) = 0;
    virtual int32_t sendDriverCmd(MfiDpParams* params) = 0;
    virtual int32_t sendStp(MfiDpParams* params) = 0;
    virtual int32_t sendSmp(MfiDpParams* params) = 0;
    virtual int32_t sendNvme(MfiDpParams* params) = 0;

private:
    using Handler = CBFunctor1wRet<MfiDpParams*, int32_t>;
    static constexpr uint8_t kMaxHandlers = 32;

    struct HandlerTable {
        uint8_t count = 0;
        uint16_t kinds[kMaxHandlers] = {};
        Handler handlers[kMaxHandlers];
    };

    void addHandler(uint16_t kind, const Handler& handler);
    Handler findHandler(uint16_t kind) const;

    HandlerTable* table;
};
