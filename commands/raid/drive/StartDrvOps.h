// Starts operations on the selected drives of a RAID controller: rebuild,
// initialisation (a clear, or for an EPD a full initialisation of its
// virtual drive), locate, copyback onto a target drive, spin down and spin
// up, erase, sanitize and instant secure erase. Each drive passes a check
// stage (its allowed operations), then an action stage that sends the
// request, and gets one row.
#pragma once

#include <cstdint>
#include <string>

#include "commands/raid/drive/DriveOpLoop.h"

class Adapter;

class StartDrvOps : public DriveOpLoop {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~StartDrvOps() override = default;

    // The command's operation, by the first option present in this order.
    enum class Operation {
        Rebuild,
        Init,
        Locate,
        Copyback,
        SecureErase,
        Erase,
        Sanitize,
        SpinDown,
        SpinUp,
        None
    };
    static Operation operationOf(KeyValueListHandle& options);

    // A pattern of at most 8 binary digits, most significant first.
    enum class Pattern { Ok, TooLong, NotBinary };
    static Pattern foldPattern(const std::string& text, uint8_t* value);
    // The erase type an option asks for; crypto depends on the media.
    static uint8_t eraseType(KeyValueListHandle& options, bool ssd);
    // The sanitize flags byte: AUSE in bit 0, the overwrite count in bits
    // 1-5, invert in bit 6.
    static uint8_t sanitizeFlags(bool ause, uint8_t count, bool invert);

private:
    // Sets the operation name and valid; returns the code the row shows
    // when the action stage sends nothing.
    int check(Operation op, const LoopDrive& drive, uint8_t* valid);
    // After the action stage: the drive's row, the next drive (the row is
    // made), the end of the loop (the row is made), or the end of the
    // command (its block printed).
    enum class Next { Report, Skip, Stop, Ended };
    Next act(Operation op, const LoopDrive& drive, KeyValueListHandle& options, uint16_t driveCount,
             int* code);
    // The sanitize parameters, checked once before the drive list. 0, or
    // the command's result with its block printed.
    int checkSanitize(KeyValueListHandle& options);
    Next eraseDrive(const LoopDrive& drive, KeyValueListHandle& options, int* code);
    Next sanitizeDrive(const LoopDrive& drive, KeyValueListHandle& options, int* code);
    Next secureEraseDrive(const LoopDrive& drive, KeyValueListHandle& options, int* code);

    Adapter* adapter = nullptr;
    uint8_t overwriteCount = 1;
    uint8_t sanitizePatterns[4] = {};
    uint32_t sanitizeSupported = 0;
    uint32_t overwriteParamsSupported = 0;
};
