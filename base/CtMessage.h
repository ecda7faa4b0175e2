// Messages printed by id: the text of the message table, formatted with
// printf arguments and sent to the print sink or written to a file.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>

#include "base/MessageTable.h"

class FileHandle;

class CtMessage {
public:
    explicit CtMessage(MessageId id);
    virtual ~CtMessage();

    // The first table text of the id, or the empty text when it has none.
    const std::string& getText();

private:
    MessageId messageId;
    std::unique_ptr<std::string> text;
};

// The printf-style printers behind the ones below, which take the id by its
// name (as templates: va_start cannot start after an enum).
namespace message_detail {
void print(int32_t id, ...);
int printToFile(FileHandle* file, int32_t id, ...);
std::string format(int32_t id, ...);
void append(std::string& out, int32_t id, ...);
}  // namespace message_detail

// Printing kPrintExitCode, the line that ends a run, flushes the print sink.
template <typename... Args>
void printMessage(MessageId id, Args... args)
{
    message_detail::print(id, args...);
}
void vprintMessage(MessageId id, va_list args);
// Prints a formatted message through the print sink, XML-escaped in the
// esxcli build; an empty text prints nothing.
void printMessageText(std::string text, bool flush);

// Writes the formatted text of the id to the open file. Returns -1 when the
// write fails, else 0 (also for an id without text).
template <typename... Args>
int printMessageToFile(FileHandle* file, MessageId id, Args... args)
{
    return message_detail::printToFile(file, id, args...);
}

// The text of the id formatted with the arguments; empty for an unknown id.
template <typename... Args>
std::string messageText(MessageId id, Args... args)
{
    return message_detail::format(id, args...);
}
// The same text appended to out.
template <typename... Args>
void appendMessageText(std::string& out, MessageId id, Args... args)
{
    message_detail::append(out, id, args...);
}
std::string formatMessage(MessageId id, va_list args);
void vappendMessage(std::string& out, MessageId id, va_list args);
// printf into a string sized from the arguments: never cut, never overrun.
std::string vformatText(const char* format, va_list args);
// The same text appended to out, formatted on the stack first: for the
// program's own lines, not for text that must be wiped after use.
void vappendText(std::string& out, const char* format, va_list args);
