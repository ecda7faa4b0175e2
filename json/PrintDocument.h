// Prints a finished result through the writer of the command's output
// format, once per controller, and holds the writers and the result parts
// every root processor shares.
#pragma once

#include <string>

#include "json/JWriter.h"
#include "json/Json.h"
#include "json/LWriter.h"
#include "json/Writer.h"

// The JSON writer for output format 1, the text writer for 2, the silent
// writer for anything else.
json::Writer* getOutputWriter();
json::JWriter& jsonWriter();
json::LWriter& textWriter();
json::UnknowWriter& silentWriter();

void printDocument(const json::Object& document);
void printDocument(const json::UnknownElement& document);
void printDocument(const json::Array& document);
void printDocument(const json::String& document);
void printDocument(const json::Signed& document);
void printDocument(const json::Unsigned& document);
void printDocument(const json::Boolean& document);
void printDocument(const json::Null& document);

// Holders emptied at the start of each command and bound to every root
// processor as its detailed status, response array, response data,
// description and operation name.
struct SharedResultParts {
    json::Array detailedStatus;
    json::Array responseArray;
    json::Object responseData;
    std::string description;
    std::string operationName;
};
SharedResultParts& sharedResultParts();
