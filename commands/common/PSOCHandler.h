// Programs the PSoC microcontroller of an HBA board with a new PSoC image:
// the "PSOC" layout (one application image) or "PBLP" (two, of which the
// inactive one is programmed, made active and verified). The board is
// reached through the HBA library's PSoC channel; the bootloader protocol
// is the bootloader host's. Its state lives for the process, so only one
// programming runs at a time; it prints nothing, only debug-log lines.
#pragma once

#include <cstdint>
#include <functional>

class PsocBootloaderHost;

class PSOCHandler {
public:
    // 0 when the PSoC was programmed, -1 otherwise.
    static int PSOCProgramming(unsigned controllerId, const uint8_t* image, uint32_t imageLength);

    // The host's connection callbacks: the library status of the channel
    // request, -1 without an HBA data provider.
    static int psocReserve();
    static int psocRelease();
    static int psocRead(uint8_t* buffer, int length);
    static int psocWrite(uint8_t* buffer, int length);

    static const uint8_t* getFlashHeader(const uint8_t* image) { return image; }
    static int CyBtldr_ProcessImage(uint8_t application, const uint8_t* image, uint32_t length, char* line);
    // 1 when every data line of the open source was programmed.
    static int CyBtldr_ProgramImage(uint8_t application, char* line);

    // The image source the host's lines come from.
    static void CyBtldr_OpenDataFile(const uint8_t* image, uint32_t length);
    // 0 with the next line, 1 when not open, 2 at the end or when no
    // further line can be read.
    static int CyBtldr_ReadLine(uint32_t* length, char* line);
    static int CyBtldr_CloseDataFile();
    static uint32_t psocImageTell();
    static void psocImageSeek(uint32_t offset);
    static bool psocImageAtEnd();
    static void psocCopyBounded(char* destination, const char* source, uint32_t n);
    static bool psocImageGets(char* buffer, uint32_t capacity);

    // The line buffer's size; a line with its LF holds at most one less.
    static constexpr uint32_t kLineBuffer = 1536;

    // Tests only: the host and the wait between bootloader starts; null
    // restores the program's.
    static void setHostForTests(PsocBootloaderHost* host);
    static void setWaitForTests(std::function<void(unsigned seconds)> wait);
};

void psocRowProgress(uint8_t application, uint8_t arrayId, uint16_t rowNumber);
