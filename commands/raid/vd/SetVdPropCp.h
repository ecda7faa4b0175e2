// The virtual-drive property command: for every selected VD, EPD or JBOD and
// every property option in command-line order, re-reads the drive's
// properties, changes one field (or sends the option's own request), writes
// the record back alone and appends one result row. A failed option never
// stops the others; only several names or a failing unmap query abort.
#pragma once

#include <cstdint>
#include <string>

#include "commands/raid/vd/VdOpFrame.h"

class SetVdPropCp : public VdOpFrame {
public:
    SetVdPropCp();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~SetVdPropCp() override = default;

    // 0 when the drive's kind fits the form; else -1, with a row unless all
    // drives are selected.
    int validateIsVDorEPD(VirtualDisk* vd, bool vdForm, const std::string& operation, bool all, int targetId,
                          bool epdForm);
    void addVdPropResultRow(int targetId, const std::string& property, const std::string& value, int code,
                            const std::string& message, json::Object& row);

    // The cache-policy byte after a wrcache, rdcache or iopolicy value; the
    // other bits as read.
    static uint8_t cachePolicyAfter(int key, int value, uint8_t policy);
    // Byte 26 for a ds value; maxWithCache tells what Maximum writes.
    static uint8_t powerPolicyFor(int value, bool maxWithCache);
    // The row's "Status": ZR_STATUS_REBOOT_REQUIRED counts as success.
    static const char* rowStatus(int code);

protected:
    int checkController(Adapter* adapter) override;

private:
    // What one option's handler leaves: go on, skip the drive's other
    // options, or end the command with a status.
    enum class Next { Option, Drive, Abort };

    Next runOption(VirtualDisk* vd, int targetId, uint32_t index);
    // The change-and-commit pattern: the setter's status, then the write.
    void commit(int targetId, const std::string& label, const std::string& value, int setStatus,
                const char* setFallback, const std::string& commitFallback);
    void failRow(int targetId, const std::string& label, const std::string& value, int code,
                 const std::string& fallback);
    void successRow(int targetId, const std::string& label, const std::string& value);

    void setWriteCache(int targetId, int value, uint8_t policy);
    void setAccess(int targetId, int value);
    void setPdCache(int targetId, int value);
    Next setName(int targetId);
    void setHostAccess(int targetId, int value);
    void setDs(int targetId, int value);
    void setSsdCaching(int targetId, int value);
    void setSecurity(int targetId, int value);
    void setHidden(int targetId, int value);
    void setBootDrive(int targetId, int value);
    Next setUnmap(int targetId, int value);
    void setPi(int targetId, int value);
    Next setCacheBypass(int targetId);
    void setEmulation(int targetId, uint32_t index);

    std::string word() const;
    std::string withWord(ResourceText resource) const;

    CpController* cpController = nullptr;
    KeyValueListHandle* options = nullptr;
    VirtualDisk* current = nullptr;
    json::Object* row = nullptr;
    uint32_t oem = 0;
    uint8_t cacheVdId = 255;
    bool writeThroughNotice = false;
    int abortStatus = 0;
    std::string runningText;
    uint8_t mfc[80] = {};
};
