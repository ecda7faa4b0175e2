/*
 * Fills the placeholders of a resource text with words from one of two sets. The singleton holds
 * the mode, and getWord reads it at each lookup, so setMode affects the next getString call. The
 * table's own texts stay unchanged, because getString works on a copy in a member buffer.
 */
#include "base/Resource.h"

#include "base/MessageTable.h"

namespace {

struct Term {
    const char* placeholder;
    const char* altWord;  // mode 3
    const char* word;     // any other mode
};

// Indexed by Resource::Word, so the rows must keep the order of that enum.
const Term kTerms[Resource::kWordCount] = {
    {"[STR_CTRL_OBJ]", "Adapter", "Controller"},
    {"[STR_VD_OBJ]", "LD", "VD"},
    {"[STR_VD_DET_OBJ]", "Logical Drive", "Virtual Drive"},
    {"[STR_DG_OBJ]", "Array", "Drive Group"},
    {"[STR_DGS_OBJ]", "Arrays", "Drive Groups"},
    {"[STR_PD_OBJ]", "Drive", "PD"},
    {"[STR_RECON_OBJ]", "Transformation", "Reconstruction"},
    {"[STR_OBJ_SPARE]", "Spare", "Hot Spare"},
    {"[STR_JBOD_OBJ]", "JBOD", "JBOD"},
    {"[STR_EPD_OBJ]", "EPD", "EPD"},
    {"[STR_OBJ_BBU]", "Energy Pack", "BBU"},
    {"[STR_OBJ_MIGRATE]", "Transformation", "Migrate"},
    {"[STR_OBJ_SPARE2]", "Spare", "HotSpare"},
    {"[STR_OBJ_PI]", "Data Integrity", "Data Protection"},
};

}  // namespace

Resource* Resource::getInstance()
{
    static Resource instance;
    return &instance;
}

void Resource::setMode(uint32_t m) { mode = m; }

const char* Resource::getWord(Word w) const
{
    if (w < 0 || w >= kWordCount)
        return "";
    return mode == kAltMode ? kTerms[w].altWord : kTerms[w].word;
}

const char* Resource::placeholder(Word w)
{
    if (w < 0 || w >= kWordCount)
        return "";
    return kTerms[w].placeholder;
}

const char* Resource::getString(ResourceText n)
{
    text.clear();
    if (n < 0 || static_cast<size_t>(n) >= kResourceTableSize)
        return text.c_str();
    text = kResourceTable[n].text;
    for (int w = 0; w < kWordCount; ++w) {
        const std::string key = kTerms[w].placeholder;
        const std::string word = getWord(static_cast<Word>(w));
        // The search resumes behind the inserted word, so a replacement is never scanned again for
        // the same key and the loop ends.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + word.size()))
            text.replace(at, key.size(), word);
    }
    return text.c_str();
}
