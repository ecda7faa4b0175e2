// The PSoC bootloader host: the eight operations that take a board's PSoC
// into its bootloader, program application rows from the image's text
// lines, choose and check the active application and leave the bootloader.
// The board is reached only through the connection callbacks it is given.
// Here it is a small host of our own that speaks the requests of
// records/mpi/PsocBoot.h; a real board needs its published host routines
// behind the same interface.
#pragma once

#include <cstdint>

// The connection the host reads and writes the PSoC through.
struct PsocComms {
    int (*openConnection)();
    int (*closeConnection)();
    int (*readData)(uint8_t* buffer, int length);
    int (*writeData)(uint8_t* buffer, int length);
    // The most bytes one read or write carries.
    unsigned maxTransferSize;
};

// Called after each programmed row.
using PsocRowProgress = void (*)(uint8_t application, uint8_t arrayId, uint16_t rowNumber);

// Every operation answers 0 for success.
class PsocBootloaderHost {
public:
    virtual ~PsocBootloaderHost() = default;

    // The image's header line: the silicon id, its revision and the
    // checksum type of the rows.
    virtual int parseHeader(uint32_t length, const char* line, uint32_t* siliconId, uint8_t* siliconRevision,
                            uint32_t* checksumType) = 0;
    virtual void setChecksumType(uint32_t type) = 0;
    // Opens the connection and enters the bootloader of a PSoC of the
    // silicon id and revision given.
    virtual int startBootloadOperation(const PsocComms* comms, uint32_t siliconId, uint8_t siliconRevision,
                                       uint32_t* bootloaderVersion, uint8_t* unused) = 0;
    virtual int getApplicationStatus(uint8_t application, uint8_t* valid, uint8_t* active) = 0;
    // Action 0 programs the row of one data line.
    virtual int processDataRow(uint8_t action, uint8_t application, uint32_t length, const char* line,
                               PsocRowProgress progress) = 0;
    // Makes the application the active one.
    virtual int setApplicationStatus(uint8_t application) = 0;
    virtual int verifyApplication() = 0;
    // Leaves the bootloader and closes the connection.
    virtual void endBootloadOperation() = 0;
};

// The host the program uses.
PsocBootloaderHost& psocBootloaderHost();
