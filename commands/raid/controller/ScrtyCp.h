// The drive-security key processor: creates the controller's lock key (with
// a pass phrase, key id and volatile flag), changes it, sets only its key
// id, has the key server supply it, compares a key with it and destroys it.
// Keys come from the command line or a key file; they are never logged or
// printed, and every copy the processor holds is wiped when it ends.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"
#include "commands/raid/controller/SecurityKeyFile.h"

class Adapter;

class ScrtyCp : public NXCliRootCp {
public:
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~ScrtyCp() override = default;

    // 0 when the file was read and its names fit the command; else the
    // refusal is printed and -1 returned.
    int processTokenFile(const std::string& name, bool compare);
    // 0 when the keys are fit to create or change the lock key, else -1.
    int commonCrtChgSecurityKey(CmdObject* cmd, unsigned oem);
    // 1 when the text is 8 to 32 bytes long with a digit, a lower-case and an
    // upper-case letter and a special character; else 0.
    static int validatePasswordStrength(const std::string& text, const char* label);
    int handleChangeSecurityKey(CpController* controller);
    // Prints the command's result itself.
    int setSecurityKeyUsingEkms(CpController* controller);

    // The longest key the compare and change requests carry with their NUL.
    static constexpr size_t kMaxRequestKey = 103;
    static constexpr size_t kMaxKeyId = 256;

    SecurityKeys keys;

private:
    // A result row, under "Controller Properties" on success, in "Detailed
    // Status" on failure; the status is the command's at the moment unless
    // a row gives its own.
    void addRow(bool failure, const std::string& text);
    void addRow(bool failure, const std::string& text, int rowStatus);
    // Prints the rows; returns the command's exit status.
    int finish(const std::string& text = std::string());

    Adapter* adapter = nullptr;
    uint8_t volatileKey = 0;
    uint8_t volatileKeySupported = 0;
    uint8_t useEkms = 0;
    int status = 0;
    // The status of the last failure row that carries one of its own.
    int failedStatus = 0;
    std::string method;
    json::Array successRows;
    json::Array failureRows;
};
