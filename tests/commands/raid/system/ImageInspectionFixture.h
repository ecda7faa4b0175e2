// Runs show file= over an image built in memory: the file written to a
// temporary folder, read and inspected by the processor, the document kept.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocJson.h"
#include "TempDir.h"
#include "commands/raid/system/ShowSystemCp.h"

struct Inspection {
    int rc = 0;
    OrderedJson status;
    OrderedJson response;

    std::string description() const { return status.value("Description", std::string()); }
    // "Component=Version" of each row, "Component" alone without a version.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        if (!response.contains("Image Overview"))
            return out;
        for (const OrderedJson& row : response["Image Overview"]) {
            std::string text = row["Component"].get<std::string>();
            if (row.contains("Version"))
                text += "=" + row["Version"].get<std::string>();
            out.push_back(text);
        }
        return out;
    }
    std::string package() const
    {
        return response.contains("Firmware Package Version")
                   ? response["Firmware Package Version"]["Version"].get<std::string>()
                   : "(none)";
    }
};

class ImageInspectionTest : public TempDirTest {
public:
    Inspection inspect(const std::vector<uint8_t>& bytes)
    {
        writeFile("image.rom", std::string(bytes.begin(), bytes.end()));
        ShowSystemCp cp;
        uint32_t size = 0;
        EXPECT_NE(cp.readImageFile("image.rom", &size), nullptr);
        EXPECT_EQ(size, bytes.size());
        json::Object status;
        json::Object response;
        Inspection result;
        result.rc = cp.inspectImage(status, response);
        result.status = docJson(status);
        result.response = docJson(response);
        return result;
    }
};

using Rows = std::vector<std::string>;
