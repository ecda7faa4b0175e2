// Renders a document as JSON: TAB-indented, one member per line.
#pragma once

#include <cstdint>

#include "cli/json/Writer.h"

namespace json {

class JWriter : public VisitingWriter {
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
    void writeQuoted(std::string_view text);

    int32_t depth = 0;
};

}  // namespace json
