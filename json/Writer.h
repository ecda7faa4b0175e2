// The interface every document writer implements, and the character output
// through which writers reach the output sink.
#pragma once

#include <string>
#include <string_view>

#include "json/Json.h"

namespace json {

class Writer {
public:
    virtual ~Writer() = default;
    virtual void Write(const Object& object) = 0;
    virtual void Write(const Array& array) = 0;
    virtual void Write(const String& string) = 0;
    virtual void Write(const Signed& number) = 0;
    virtual void Write(const Unsigned& number) = 0;
    virtual void Write(const Boolean& boolean) = 0;
    virtual void Write(const Null& null) = 0;
    virtual void Write(const UnknownElement& element) = 0;

    // Each returns the number of characters handed to the sink.
    int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int writeText(const char* text);
    int writeText(std::string_view text);
    int putChar(char c);
    int putChars(char c, int count);
};

// A writer that is also the read-only visitor of the elements it writes.
class VisitingWriter : public ConstVisitor, public Writer {
public:
    using Writer::Write;
    void Visit(const Array& array) override { Write(array); }
    void Visit(const Object& object) override { Write(object); }
    void Visit(const Signed& number) override { Write(number); }
    void Visit(const Unsigned& number) override { Write(number); }
    void Visit(const String& string) override { Write(string); }
    void Visit(const Boolean& boolean) override { Write(boolean); }
    void Visit(const Null& null) override { Write(null); }
    void Write(const UnknownElement& element) override { element.Accept(static_cast<ConstVisitor&>(*this)); }
};

// Writes nothing: the writer of output formats other than JSON and text.
class UnknowWriter : public VisitingWriter {
public:
    using VisitingWriter::Write;
    void Write(const Object&) override {}
    void Write(const Array&) override {}
    void Write(const String&) override {}
    void Write(const Signed&) override {}
    void Write(const Unsigned&) override {}
    void Write(const Boolean&) override {}
    void Write(const Null&) override {}
    void Write(const UnknownElement&) override {}
};

}  // namespace json
