/*
 * Hands a finished value to the writer that matches the command's output format, then has the sink
 * finish the document. Each writer is built on first use and then serves the whole process, so any
 * state kept in it carries over to the next document. The printDocument overloads differ only in
 * whether text already collected for the controller is dropped first.
 */
#include "json/PrintDocument.h"

#include "base/CommandSettings.h"
#include "json/JWriter.h"
#include "json/LWriter.h"
#include "json/OutputSink.h"

json::JWriter& jsonWriter()
{
    static json::JWriter writer;
    return writer;
}

json::LWriter& textWriter()
{
    static json::LWriter writer;
    return writer;
}

json::UnknowWriter& silentWriter()
{
    static json::UnknowWriter writer;
    return writer;
}

json::Writer* getOutputWriter()
{
    switch (getOutputFormat()) {
    case kOutputJson:
        return &jsonWriter();
    case kOutputText:
        return &textWriter();
    default:
        return &silentWriter();
    }
}

namespace {

template <typename T>
void printValue(const T& value, bool emptyFirst)
{
    OutputSink& sink = OutputSink::instance();
    // Only the Object overload passes false: JSON text already gathered for the controller stays
    // in place for an object, while a document of another kind starts from empty text.
    if (emptyFirst)
        sink.controllerJsonText.clear();
    getOutputWriter()->Write(value);
    sink.finishDocument();
    // Cleared for every kind, so the next document cannot inherit this one's text.
    sink.controllerJsonText.clear();
}

}  // namespace

void printDocument(const json::Object& document) { printValue(document, false); }
void printDocument(const json::UnknownElement& document) { printValue(document, true); }
void printDocument(const json::Array& document) { printValue(document, true); }
void printDocument(const json::String& document) { printValue(document, true); }
void printDocument(const json::Signed& document) { printValue(document, true); }
void printDocument(const json::Unsigned& document) { printValue(document, true); }
void printDocument(const json::Boolean& document) { printValue(document, true); }
void printDocument(const json::Null& document) { printValue(document, true); }

SharedResultParts& sharedResultParts()
{
    // Never destroyed: the last response can be megabytes of small values,
    // and freeing them one by one at exit only delays the exit.
    static SharedResultParts& parts = *new SharedResultParts;
    return parts;
}
