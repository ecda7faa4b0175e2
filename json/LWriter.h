// Renders a document as the default text output: "name = value" lines,
// titled sections with "=" underlines, and column tables for arrays of
// objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "json/Writer.h"

namespace json {

class LWriter : public VisitingWriter {
public:
    using VisitingWriter::Write;
    void Write(const Object& object) override;
    void Write(const Array& array) override;
    void Write(const String& string) override;
    void Write(const Signed& number) override;
    void Write(const Unsigned& number) override;
    void Write(const Boolean& boolean) override;
    void Write(const Null& null) override;

private:
    void writeObjectTable(const std::vector<std::string>& cells);
    void writeCell(size_t column, std::string_view text);
    void writeHeading();
    void writeCells(const std::vector<std::string>& cells);
    void writeRule();
    void pad(long count);

    bool inTable = false;
    // Per column of the current table, in order.
    std::vector<uint32_t> columnWidths;
    std::vector<std::string> columnTexts;
    std::vector<uint32_t> rowCounters;
    // 2 = right-aligned, 1 = left-aligned.
    std::vector<int32_t> alignCodes;
    int32_t columnGap = 1;
};

}  // namespace json
