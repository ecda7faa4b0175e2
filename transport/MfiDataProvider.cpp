#include "transport/MfiDataProvider.h"

#include "transport/MfiDpParams.h"

MfiDataProvider::MfiDataProvider() : table(new HandlerTable)
{
    // Bound through virtual dispatch, so the derived class's sends run.
    addHandler(DP_KIND_SMP, Handler(this, &MfiDataProvider::sendSmp));
    addHandler(DP_KIND_NVME, Handler(this, &MfiDataProvider::sendNvme));
    addHandler(DP_KIND_DCMD, Handler(this, &MfiDataProvider::sendDcmd));
    addHandler(DP_KIND_SCSI, Handler(this, &MfiDataProvider::sendDcdb));
    addHandler(DP_KIND_DRIVER, Handler(this, &MfiDataProvider::sendDriverCmd));
    addHandler(DP_KIND_STP, Handler(this, &MfiDataProvider::sendStp));
}

MfiDataProvider::~MfiDataProvider() { delete table; }

void MfiDataProvider::addHandler(uint16_t kind, const Handler& handler)
{
    if (table->count >= kMaxHandlers)
        return;
    table->kinds[table->count] = kind;
    table->handlers[table->count] = handler;
    ++table->count;
}

// The last entry added for a kind wins.
MfiDataProvider::Handler MfiDataProvider::findHandler(uint16_t kind) const
{
    for (int i = table->count - 1; i >= 0; --i)
        if (table->kinds[i] == kind)
            return table->handlers[i];
    return Handler();
}

int32_t MfiDataProvider::execute(DpParams* params)
{
    if (!params)
        return -1;
    Handler handler = findHandler(params->getKind());
    if (handler.isEmpty())
        return -1;
    return handler(static_cast<MfiDpParams*>(params));
}

bool MfiDataProvider::accepts(uint8_t kind) { return !findHandler(kind).isEmpty(); }
