// /cx show vpd and /cx set updatevpd file= on an HBA: the vital product data
// in Manufacturing Page 1, shown by walking its resources, or built from a
// keyword file that names every tag, length and keyword and written whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/NXCliRootCp.h"
#include "records/mpi/MpiPages.h"

class ITStVpdCp : public NXCliRootCp {
public:
    ~ITStVpdCp() override = default;

    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;

    // The page's VPD area, and the longest token a file may hold.
    static constexpr size_t kVpdAreaSize = sizeof(MpiManufacturingPage1::vpd);
    static constexpr size_t kTokenSize = 99;
    static constexpr size_t kPageSize = sizeof(MpiManufacturingPage1);

    // The keyword file's text into the VPD image. False when a record
    // failed, or the file would build more than the VPD area holds or has an
    // unquoted token longer than a token holds; the image is then not given.
    bool parseVpd(const char* text, size_t size, std::vector<uint8_t>* image);
    static uint8_t calcVPDChecksum(const uint8_t* bytes, size_t count);

    // The tokenizer, over the text parseVpd (or beginText) was given: the
    // next token into the token member; false at the end of the text.
    void beginText(const char* text, size_t size);
    bool GetVPDString();
    const char* currentToken() const { return token; }
    void ClearOutNonStrings();

    // The show form over the page's 260 bytes.
    void PrintVPD(const uint8_t* page);
    void VpdParseResTag(const uint8_t* data, size_t length);

private:
    bool GetIDStringInfo();
    // The value token of a numeric record, appended in bytes bytes; false
    // with its message when there is none or it is no number (notNumber
    // followed by the value from its third character).
    bool numberRecord(const char* name, size_t bytes, const char* notNumber);
    bool GetVPDTagInfo();
    bool LoadVPDKeywordInfo();
    void CopyVPDString();
    void append(const uint8_t* bytes, size_t count);
    void appendNumber(uint32_t value, size_t bytes);
    // The value token as a number, read from its third character on.
    bool tokenNumber(uint32_t* value) const;
    bool tokenIs(const char* keyword) const;
    // A parse message, printed unless the file is refused for its size.
    void report(const std::string& text);

    char token[kTokenSize + 1] = {};
    uint8_t image[kVpdAreaSize] = {};
    const char* position = nullptr;
    const char* end = nullptr;
    uint32_t imageLength = 0;
    uint32_t keywordLength = 0;
    // The file holds more than the image or a token can: refused.
    bool oversized = false;
};
