// The dequeue log processor: reads the controller's debug queue log, its
// 192-byte header and the data it announces, and writes both unchanged to
// a file, which is replaced only once it is whole.
#pragma once

#include <cstdint>

#include "cli/NXCliRootCp.h"

class DeqLgCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~DeqLgCp() override = default;

    int sendTTYLogCmd(unsigned length, unsigned offset, unsigned selector, void* buffer,
                      CpController* controller);

    // The data a header announces (base + element x count, in 64 bits), and
    // the most a command reads.
    static uint64_t dataLength(const uint8_t* header);
    static constexpr uint64_t kMaxData = 16u * 1024 * 1024;
};
