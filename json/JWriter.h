// Renders a document as JSON: TAB-indented, one member per line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "json/Writer.h"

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
    // Tokens collect here and reach the output sink when the outermost
    // value is written, or every 64 KB.
    class Outermost;
    void emit(std::string_view text);
    void indent();
    void flushPending();
    void writeQuoted(std::string_view text);

    int32_t depth = 0;
    int32_t nesting = 0;
    std::string pending;
};

}  // namespace json
