// One controller that discovery found: its identity, the type codes of its
// class chain, the data providers that carry its requests, and a cache of its
// PCI location. The virtual base of every concrete controller class.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/ArrayList.h"
#include "records/hostlink/HlRecords.h"
#include "transport/ControllerTypeList.h"

class CddpData;
class ControllerId;
class DataProvider;
class DpParams;
class DetectMethod;

class Controller {
public:
    explicit Controller(ControllerId* id);

    virtual uint16_t getType() { return 0; }
    virtual ControllerTypeList* getTypeList() { return &typeList; }
    virtual const std::string& getDescription() = 0;
    virtual ControllerId* getControllerId() { return id; }
    // How the owner disposes of a controller; the id survives.
    virtual void release() { delete this; }
    // The number the command side gives the first controller it found.
    virtual int getIndexBase() = 0;
    virtual std::string getVendorName() = 0;
    virtual ~Controller();

    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    // Providers are offered requests in the order they were added.
    void addDataProvider(DataProvider* provider);
    // Refreshes the PCI cache and copies all 112 bytes into out; a failed read
    // returns the library's full status and leaves out alone.
    int32_t getPciInfo(HlPciInfo* out);
    // Sends the request through the first provider that accepts its kind; -1
    // when none does.
    int32_t execute(DpParams* params);

    // Records read before the data classes exist, kept so that their first
    // reader does not ask the controller again: the OEM answer discovery read
    // (it never changes while the program runs), and the controller
    // information of the check before a command, which serves one reader.
    void keepOemAnswer(std::vector<uint8_t> answer) { oemAnswer = std::move(answer); }
    const std::vector<uint8_t>& keptOemAnswer() const { return oemAnswer; }
    void keepCtrlInfo(std::vector<uint8_t> record) { ctrlInfo = std::move(record); }
    std::vector<uint8_t> takeCtrlInfo() { return std::exchange(ctrlInfo, {}); }

    // The root of the detect-method chain: 255 when nothing claims the data.
    static uint16_t detect(CddpData* data);
    static void addDetectMethod(const DetectMethod& method);

protected:
    ControllerTypeList typeList{32};

private:
    ControllerId* id;
    ArrayList<DataProvider*>* providers;
    HlPciInfo pciInfo{};
    std::vector<uint8_t> oemAnswer;
    std::vector<uint8_t> ctrlInfo;
};
