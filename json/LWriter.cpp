#include "json/LWriter.h"

#include <algorithm>
#include <utility>

#include "json/ScalarText.h"

namespace json {

namespace {

constexpr size_t kWrapWidth = 48;
// Room for a row number of up to three digits in a nested-value cell.
constexpr int kMeasuredRow = 999;

const Object* asObject(const UnknownElement& element)
{
    UnknownElement::ConstCastVisitor_T<Object> cast;
    element.Accept(cast);
    return cast.element;
}

bool isContainer(const UnknownElement& element)
{
    UnknownElement::ConstCastVisitor_T<Object> object;
    UnknownElement::ConstCastVisitor_T<Array> array;
    element.Accept(object);
    element.Accept(array);
    return object.element || array.element;
}

UnknownElement::const_toStringVisitor cellOf(const UnknownElement& element)
{
    UnknownElement::const_toStringVisitor text;
    element.Accept(text);
    return text;
}

std::string nestedTitle(const std::string& name, int row)
{
    return "<" + name + " " + std::to_string(row) + ">";
}

bool endsInAmpersand(const std::string& name) { return !name.empty() && name.back() == '&'; }

bool isSizeName(const std::string& name) { return name == "SIZE" || name == "Size" || name == "size"; }

}  // namespace

void LWriter::pad(long count)
{
    if (count > 0)
        putChars(' ', static_cast<int>(count));
}

void LWriter::writeRule()
{
    for (uint32_t width : columnWidths)
        putChars('-', static_cast<int>(width) + columnGap);
    writeText("\n");
}

// Number columns pad before the text, the others after it; every cell ends
// in the column gap.
void LWriter::writeCell(size_t column, std::string_view text)
{
    long room = static_cast<long>(columnWidths[column]) - static_cast<long>(text.size());
    bool right = alignCodes[column] == kNumberKind;
    if (right)
        pad(room);
    writeText(text);
    if (!right)
        pad(room);
    pad(columnGap);
}

// A heading ending in "&" shows as blanks of its own length.
void LWriter::writeHeading()
{
    for (size_t i = 0; i < columnTexts.size(); ++i) {
        const std::string& heading = columnTexts[i];
        writeCell(i, endsInAmpersand(heading) ? std::string(heading.size(), ' ') : heading);
    }
    writeText("\n");
}

void LWriter::writeCells(const std::vector<std::string>& cells)
{
    for (size_t i = 0; i < columnWidths.size(); ++i)
        writeCell(i, i < cells.size() ? cells[i] : std::string());
    writeText("\n");
}

void LWriter::writeObjectTable(const std::vector<std::string>& cells)
{
    writeHeading();
    writeRule();
    writeCells(cells);
}

void LWriter::Write(const Object& object)
{
    bool tableOn = false;
    std::vector<std::string> cells;
    for (Object::iterator it = object.Begin(); it != object.End(); ++it) {
        Object::Member& member = *it;
        const std::string& name = member.name;
        if (name == kBeginTable) {
            tableOn = true;
            columnTexts.clear();
            columnWidths.clear();
            alignCodes.clear();
            continue;
        }
        if (name == kEndTable) {
            tableOn = false;
            writeObjectTable(cells);
            continue;
        }
        if (name == kObjectInformation)
            continue;
        if (tableOn) {
            auto cell = cellOf(member.element);
            columnTexts.push_back(name);
            columnWidths.push_back(static_cast<uint32_t>(std::max(name.size(), cell.text.size())));
            alignCodes.push_back(cell.kind);
            cells.push_back(std::move(cell.text));
            continue;
        }
        if (name != kLegacyMessage && name != kCommandStatus && name != kResponseData) {
            if (isContainer(member.element)) {
                printf("\n%s%s", name.c_str(), " :\n");
                putChars('=', static_cast<int>(name.size()));
                writeText("\n");
            } else {
                if (endsInAmpersand(name))
                    object.renameMember(it, name.substr(0, name.size() - 1));
                printf("%s%s", member.name.c_str(), " = ");
            }
        }
        Write(member.element);
        writeText("\n");
    }
}

namespace {

// A column of a table: its heading, its alignment, and the position among
// the table's rows of the row that brought it (0: the first row's).
struct TableColumn {
    std::string name;
    int32_t align;
    size_t broughtBy;
};

int32_t columnAlign(const Object::Member& member)
{
    return isSizeName(member.name) ? kNumberKind : cellOf(member.element).kind;
}

// The column of a name, looked for first where the row's order puts it.
size_t columnOf(const std::vector<TableColumn>& columns, const std::string& name, size_t hint)
{
    if (hint < columns.size() && columns[hint].name == name)
        return hint;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return i;
    return columns.size();
}

// The columns of a table whose rows may hold different members, and for
// each object row whether its cells go by name. A row that shares a name
// with the columns goes by name, and a name of it that no column has gets a
// column after that of its nearest earlier member (after those that earlier
// rows put there), or first; a row that shares none keeps its cells in
// order.
std::vector<TableColumn> layOut(const Array& array, std::vector<bool>& byName)
{
    std::vector<TableColumn> columns;
    size_t position = 0;
    for (const UnknownElement& element : array) {
        const Object* row = asObject(element);
        if (!row)
            continue;
        if (position == 0) {
            for (const Object::Member& member : *row)
                if (member.name != kLegacyMessage)
                    columns.push_back({member.name, columnAlign(member), 0});
            byName.push_back(true);
            ++position;
            continue;
        }
        bool shares = false;
        bool lacks = false;
        size_t hint = 0;
        for (const Object::Member& member : *row) {
            if (member.name == kLegacyMessage)
                continue;
            size_t at = columnOf(columns, member.name, hint);
            if (at < columns.size()) {
                shares = true;
                hint = at + 1;
            } else {
                lacks = true;
            }
        }
        byName.push_back(shares);
        if (shares && lacks) {
            size_t after = 0;
            for (const Object::Member& member : *row) {
                if (member.name == kLegacyMessage)
                    continue;
                size_t at = columnOf(columns, member.name, after);
                if (at == columns.size()) {
                    at = after;
                    while (at < columns.size() && columns[at].broughtBy != 0 &&
                           columns[at].broughtBy < position)
                        ++at;
                    columns.insert(columns.begin() + static_cast<long>(at),
                                   TableColumn{member.name, columnAlign(member), position});
                }
                after = at + 1;
            }
        }
        ++position;
    }
    return columns;
}

}  // namespace

void LWriter::Write(const Array& array)
{
    if (inTable || array.Empty())
        return;
    inTable = true;
    writeText("\n");
    if (!asObject(*array.Begin())) {
        inTable = false;
        return;
    }

    std::vector<bool> byName;
    std::vector<TableColumn> layout = layOut(array, byName);
    alignCodes.clear();
    columnTexts.clear();
    columnWidths.clear();
    rowCounters.clear();
    for (const TableColumn& column : layout) {
        columnTexts.push_back(column.name);
        columnWidths.push_back(static_cast<uint32_t>(column.name.size()));
        alignCodes.push_back(column.align);
        rowCounters.push_back(0);
    }
    const size_t columns = columnTexts.size();

    // A row by name puts each cell under its member's column; any other row
    // puts its i-th member in column i, whatever its name.
    auto forEachCell = [&](const Object& row, bool named, auto&& visit) {
        size_t column = 0;
        for (const Object::Member& member : row) {
            if (member.name == kLegacyMessage)
                continue;
            if (named) {
                column = columnOf(layout, member.name, column);
                if (column == columns)
                    continue;
            } else if (column == columns) {
                break;
            }
            visit(column++, member);
        }
    };

    size_t position = 0;
    for (const UnknownElement& element : array) {
        const Object* row = asObject(element);
        if (!row)
            continue;
        forEachCell(*row, byName[position++], [this](size_t column, const Object::Member& member) {
            size_t length = isContainer(member.element) ? nestedTitle(member.name, kMeasuredRow).size()
                                                        : cellOf(member.element).text.size();
            if (length > columnWidths[column])
                columnWidths[column] = static_cast<uint32_t>(length);
        });
    }

    writeRule();
    writeHeading();
    writeRule();

    std::vector<std::pair<std::string, const UnknownElement*>> nested;
    std::vector<std::string> cells(columns);
    position = 0;
    for (const UnknownElement& element : array) {
        const Object* row = asObject(element);
        if (!row)
            continue;
        // A member a row lacks shows blank, never an earlier row's text.
        for (std::string& cell : cells)
            cell.clear();
        std::vector<std::pair<size_t, const UnknownElement*>> rowNested;
        forEachCell(*row, byName[position++], [&](size_t column, const Object::Member& member) {
            if (isContainer(member.element)) {
                cells[column] = nestedTitle(member.name, static_cast<int>(rowCounters[column]));
                rowNested.emplace_back(column, &member.element);
            } else {
                cells[column] = cellOf(member.element).text;
            }
            ++rowCounters[column];
        });
        writeCells(cells);
        // Within a row, nested values follow in column order.
        std::stable_sort(rowNested.begin(), rowNested.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [column, value] : rowNested)
            nested.emplace_back(cells[column], value);
    }
    writeRule();
    inTable = false;

    for (const auto& [title, value] : nested) {
        printf("\n%s:\n", title.c_str());
        putChars('=', static_cast<int>(title.size()));
        writeText("\n");
        Write(*value);
    }
}

void LWriter::Write(const String& string)
{
    if (string.getFlag() != kStringWrap) {
        writeText(std::string_view(string.Value()));
        return;
    }
    std::string_view text = string.Value();
    writeText("\n");
    while (!text.empty()) {
        size_t piece = std::min(text.size(), kWrapWidth);
        writeText(text.substr(0, piece));
        // Every full line of 48 ends in a newline, the last one included.
        if (piece == kWrapWidth)
            writeText("\n");
        text.remove_prefix(piece);
    }
}

void LWriter::Write(const Signed& number) { writeText(std::string_view(signedText(number))); }

void LWriter::Write(const Unsigned& number) { writeText(std::string_view(unsignedText(number))); }

void LWriter::Write(const Boolean& boolean) { writeText(boolean.Value() ? "true" : "false"); }

void LWriter::Write(const Null&) { writeText("null"); }

}  // namespace json
