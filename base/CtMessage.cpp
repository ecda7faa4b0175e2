#include "base/CtMessage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/Build.h"
#include "base/CtPrint.h"
#include "base/FileIO.h"
#include "base/LineFormat.h"
#include "base/MessageTable.h"
#include "base/XmlEscape.h"

namespace {

// The table's records by id, for a binary search: a listing looks up a
// message for each line it prints. Sorted stably, so the first record of an
// id comes first.
const std::vector<MessageRecord>& recordsById()
{
    static const std::vector<MessageRecord> sorted = [] {
        std::vector<MessageRecord> records(kMessageTable, kMessageTable + kMessageTableSize);
        std::stable_sort(records.begin(), records.end(),
                         [](const MessageRecord& a, const MessageRecord& b) { return a.id < b.id; });
        return records;
    }();
    return sorted;
}

const char* findMessage(int32_t id)
{
    const std::vector<MessageRecord>& records = recordsById();
    auto found = std::lower_bound(records.begin(), records.end(), id,
                                  [](const MessageRecord& r, int32_t wanted) { return r.id < wanted; });
    return found != records.end() && found->id == id ? found->text : nullptr;
}

// A first try of this many bytes fits nearly every line in one pass.
constexpr size_t kFirstTry = 256;

}  // namespace

void vappendText(std::string& out, const char* format, va_list args)
{
    // Text without a conversion is itself.
    if (!std::strchr(format, '%')) {
        out.append(format);
        return;
    }
    // The common conversions without the stream set-up of vsnprintf.
    char first[kFirstTry + 1];
    int n = formatLine(first, sizeof first, format, args);
    if (n < 0) {
        va_list copy;
        va_copy(copy, args);
        n = std::vsnprintf(first, sizeof first, format, copy);
        va_end(copy);
    }
    if (n <= 0)
        return;
    if (static_cast<size_t>(n) < sizeof first) {
        out.append(first, static_cast<size_t>(n));
        return;
    }
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, format, args);
    out.resize(at + static_cast<size_t>(n));
}

std::string vformatText(const char* format, va_list args)
{
    // Sized first, so the text is written once, into the string alone: a
    // caller that wipes the string after use leaves no copy behind.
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
    std::string text;
    vappendMessage(text, id, args);
    return text;
}

void vappendMessage(std::string& out, MessageId id, va_list args)
{
    const char* format = findMessage(id);
    if (format && *format)
        vappendText(out, format, args);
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

void append(std::string& out, int32_t id, ...)
{
    va_list args;
    va_start(args, id);
    vappendMessage(out, static_cast<MessageId>(id), args);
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
