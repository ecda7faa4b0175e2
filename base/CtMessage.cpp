#include "base/CtMessage.h"

#include <cstdio>

#include "base/Build.h"
#include "base/CtPrint.h"
#include "base/FileIO.h"
#include "base/MessageTable.h"
#include "base/XmlEscape.h"

namespace {

const char* findMessage(int32_t id)
{
    for (const MessageRecord* r = kMessageTable; r->id != -1; ++r)
        if (r->id == id)
            return r->text;
    return nullptr;
}

}  // namespace

std::string vformatText(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

CtMessage::CtMessage(MessageId id) : messageId(id), text(std::make_unique<std::string>()) {}

CtMessage::~CtMessage() = default;

const std::string& CtMessage::getText()
{
    const char* found = findMessage(messageId);
    text = std::make_unique<std::string>(found ? found : "");
    return *text;
}

std::string formatMessage(MessageId id, va_list args)
{
    CtMessage message(id);
    const std::string& format = message.getText();
    if (format.empty())
        return std::string();
    return vformatText(format.c_str(), args);
}

void printMessageText(std::string text, bool flush)
{
    if (text.empty())
        return;
    if (isEsxcliBuild())
        text = escapeXml(text);
    printSink()->print(text, flush);
}

void vprintMessage(MessageId id, va_list args)
{
    printMessageText(formatMessage(id, args), id == kPrintExitCode);
}

namespace message_detail {

void print(int32_t id, ...)
{
    va_list args;
    va_start(args, id);
    vprintMessage(static_cast<MessageId>(id), args);
    va_end(args);
}

std::string format(int32_t id, ...)
{
    va_list args;
    va_start(args, id);
    std::string text = formatMessage(static_cast<MessageId>(id), args);
    va_end(args);
    return text;
}

int printToFile(FileHandle* file, int32_t id, ...)
{
    va_list args;
    va_start(args, id);
    std::string text = formatMessage(static_cast<MessageId>(id), args);
    va_end(args);
    if (text.empty())
        return 0;
    FileIO* io = FileIO::getInstance();
    if (io->write(text.data(), 1, static_cast<uint32_t>(text.size()), file) != text.size())
        return -1;
    return 0;
}

}  // namespace message_detail
