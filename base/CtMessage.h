// Messages printed by id: the text of the message table, formatted with
// printf arguments and sent to the print sink or written to a file.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>

class FileHandle;

class CtMessage {
public:
    explicit CtMessage(int32_t id);
    virtual ~CtMessage();

    // The first table text of the id, or the empty text when it has none.
    const std::string& getText();

private:
    int32_t messageId;
    std::unique_ptr<std::string> text;
};

// The id of the line that ends a run; printing it flushes the print sink.
constexpr int32_t kExitCodeMessage = 0x80002;

void printMessage(int id, ...);
void vprintMessage(int id, va_list args);
// Prints a formatted message through the print sink, XML-escaped in the
// esxcli build; an empty text prints nothing.
void printMessageText(std::string text, bool flush);

// Writes the formatted text of the id to the open file. Returns -1 when the
// write fails, else 0 (also for an id without text).
int printMessageToFile(FileHandle* file, int id, ...);

// The text of the id formatted with the arguments; empty for an unknown id.
std::string formatMessage(int id, va_list args);
// printf into a string sized from the arguments: never cut, never overrun.
std::string vformatText(const char* format, va_list args);
