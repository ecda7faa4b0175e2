// The VPD command: reads a region of the controller's vital product data and
// saves it, as a text report when it has the expected layout, else as the
// raw 256-byte image. The file is replaced only once the read succeeded.
#pragma once

#include <cstdint>
#include <string>

#include "cli/NXCliRootCp.h"

class GetVPDCp : public NXCliRootCp {
public:
    GetVPDCp();
    static CommandProcessor* create(unsigned short kind);
    static ArrayList<unsigned short>* getSubTokenIds();

    int process(CpController* controller, CmdObject* cmd) override;
    ~GetVPDCp() override = default;

    static constexpr size_t kImageSize = 256;
    static constexpr size_t kReportSize = 3000;

    // 0 when the report holds the image's text, 1 when the raw image is to
    // be written; writeFile is cleared when nothing is to be written, and
    // notProgrammed set when that is because region 1 holds no VPD.
    int formatVpd(const uint8_t* image, int region, bool& writeFile);
    bool isNotProgrammed() const { return notProgrammed; }
    // The keyword lines of one resource of length bytes.
    void formatVpdKeywords(uint16_t length, const uint8_t* data);
    static void copyField(char* destination, const char* source, uint16_t n);
    const std::string& getReport() const { return report; }

private:
    // Appends as far as the report's buffer holds.
    void add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void addHead();

    std::string report;
    bool notProgrammed = false;
};
