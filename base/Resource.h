// The terminology in force: the words that stand for the placeholders of the
// resource texts, in the set chosen by the controller's mode.
#pragma once

#include <cstdint>
#include <string>

#include "base/MessageTable.h"

class Resource {
public:
    // One per placeholder, in replacement order.
    enum Word {
        kCtrlObj,     // [STR_CTRL_OBJ]
        kVdObj,       // [STR_VD_OBJ]
        kVdDetObj,    // [STR_VD_DET_OBJ]
        kDgObj,       // [STR_DG_OBJ]
        kDgsObj,      // [STR_DGS_OBJ]
        kPdObj,       // [STR_PD_OBJ]
        kReconObj,    // [STR_RECON_OBJ]
        kObjSpare,    // [STR_OBJ_SPARE]
        kJbodObj,     // [STR_JBOD_OBJ]
        kEpdObj,      // [STR_EPD_OBJ]
        kObjBbu,      // [STR_OBJ_BBU]
        kObjMigrate,  // [STR_OBJ_MIGRATE]
        kObjSpare2,   // [STR_OBJ_SPARE2]
        kObjPi,       // [STR_OBJ_PI]
        kWordCount
    };

    // The mode whose controllers use the alternative words.
    static constexpr uint32_t kAltMode = 3;

    static Resource* getInstance();
    virtual ~Resource() = default;

    void setMode(uint32_t mode);
    uint32_t getMode() const { return mode; }

    // Resource text n with its placeholders replaced; the empty text for a
    // number outside the table. Valid until the next call.
    const char* getString(ResourceText n);

    const char* getWord(Word w) const;
    // The placeholder text of a word, as it stands in the resource texts.
    static const char* placeholder(Word w);

private:
    std::string text;
    uint32_t mode = 0;
};
