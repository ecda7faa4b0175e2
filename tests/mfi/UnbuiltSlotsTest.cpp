// Lists, per MFI data class, the slots of its interface that no issue has
// built yet, checks the slot lists against their interfaces, and fails when
// the program's code can reach an unbuilt slot.
//
// Built or not is the compiler's answer: a member pointer to the slot names
// the MFI class when the class overrides it, its unbuilt base otherwise.
//
// Reached or not goes by the sources. A slot runs only through a call that
// names it: on a data interface, on a model object (whose forwarder passes it
// on) or through a member pointer. The forwarders and the unbuilt bases are
// made by the operation lists' macros and spell no name, so every path to a
// slot spells its name in code that includes the data interfaces, which only
// model/ and the folders above it may do (tests/include_order.py keeps base/,
// records/, json/, grammar/, transport/ and hba/ out; sim/ is not the
// program). The check reads every C++ file of the tree but those, tests/ and
// tools/, with comments and literals blanked, and fails on each identifier
// that is the name of an unbuilt slot, with its file and line; the lists
// themselves (model/*Ops.h) are left out. It goes by name only: a function of
// any class named like an unbuilt slot fails it too, so build the slot before
// anything calls a function of that name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "mfi/AdapterDataMfi.h"
#include "mfi/PdDataMfi.h"
#include "mfi/RmDataMfi.h"
#include "mfi/VdDataMfi.h"

namespace {

// The class that declares the member a pointer names: the MFI class when it
// builds the slot, its unbuilt base otherwise.
template <typename F>
struct Slot;
template <typename R, typename... A>
struct Slot<R(A...)> {
    template <typename C>
    static C* owner(R (C::*)(A...));
};

struct SlotRow {
    const char* name;
    bool built;
};

template <typename Mfi>
void report(const char* className, const std::vector<SlotRow>& rows)
{
    std::string names;
    size_t unbuilt = 0;
    for (const SlotRow& row : rows)
        if (!row.built) {
            names += std::string(row.name) + " ";
            ++unbuilt;
        }
    std::printf("%s: %zu of %zu slots not built: %s\n", className, unbuilt, rows.size(), names.c_str());
}

#define ADAPTER_ROW(R, name, params, args) \
    {#name, std::is_same_v<decltype(Slot<R params>::owner(&AdapterDataMfi::name)), AdapterDataMfi*>},
#define PD_ROW(R, name, params, args) \
    {#name, std::is_same_v<decltype(Slot<R params>::owner(&PdDataMfi::name)), PdDataMfi*>},
#define VD_ROW(R, name, params, args) \
    {#name, std::is_same_v<decltype(Slot<R params>::owner(&VdDataMfi::name)), VdDataMfi*>},
#define RM_ROW(R, name, params, args) \
    {#name, std::is_same_v<decltype(Slot<R params>::owner(&RmDataMfi::name)), RmDataMfi*>},

const std::vector<SlotRow> adapterRows = {ADAPTER_DATA_OPS(ADAPTER_ROW, ADAPTER_ROW)};
const std::vector<SlotRow> pdRows = {PD_DATA_OPS(PD_ROW)};
const std::vector<SlotRow> vdRows = {VD_DATA_OPS(VD_ROW, VD_ROW)};
const std::vector<SlotRow> rmRows = {RM_DATA_OPS(RM_ROW)};

struct ClassRows {
    const char* className;
    const std::vector<SlotRow>& rows;
};

const ClassRows kClasses[] = {
    {"AdapterDataMfi", adapterRows},
    {"PdDataMfi", pdRows},
    {"VdDataMfi", vdRows},
    {"RmDataMfi", rmRows},
};

// The text with comments, string and character literals (raw ones too)
// replaced by blanks, line breaks kept, so identifiers keep their lines.
std::string codeOnly(const std::string& text)
{
    std::string out = text;
    auto blank = [&](size_t from, size_t to) {
        for (size_t i = from; i < to && i < out.size(); ++i)
            if (out[i] != '\n')
                out[i] = ' ';
    };
    auto word = [&](size_t i) { return std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_'; };
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        char c = text[i];
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            size_t end = text.find('\n', i);
            end = end == std::string::npos ? n : end;
            blank(i, end);
            i = end;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            size_t end = text.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == '"' || c == '\'') {
            size_t end = i + 1;
            while (end < n && text[end] != c && text[end] != '\n')
                end += text[end] == '\\' ? 2 : 1;
            end = std::min(end + 1, n);
            blank(i, end);
            i = end;
        } else if (word(i)) {
            size_t end = i;
            if (std::isdigit(static_cast<unsigned char>(c))) {
                // A number, digit separators and exponent signs included.
                while (end < n && (word(end) || text[end] == '.' ||
                                   (text[end] == '\'' && end + 1 < n && word(end + 1)) ||
                                   ((text[end] == '+' || text[end] == '-') &&
                                    std::strchr("eEpP", text[end - 1]) != nullptr)))
                    ++end;
                i = end;
                continue;
            }
            while (end < n && word(end))
                ++end;
            const std::string id = text.substr(i, end - i);
            bool raw = end < n && text[end] == '"' &&
                       (id == "R" || id == "LR" || id == "uR" || id == "UR" || id == "u8R");
            if (raw) {
                size_t open = text.find('(', end);
                std::string close = ")" + text.substr(end + 1, open - end - 1) + "\"";
                size_t stop = open == std::string::npos ? n : text.find(close, open);
                stop = stop == std::string::npos ? n : stop + close.size();
                blank(i, stop);
                end = stop;
            }
            i = end;
        } else {
            ++i;
        }
    }
    return out;
}

struct Use {
    std::string where;  // file:line
    std::string name;
};

// Each identifier of the code that is one of the names, with its line.
void findNames(const std::string& text, const std::string& where, const std::set<std::string>& names,
               std::vector<Use>& uses)
{
    const std::string code = codeOnly(text);
    size_t line = 1;
    for (size_t i = 0; i < code.size();) {
        unsigned char c = static_cast<unsigned char>(code[i]);
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isalpha(c) || c == '_') {
            size_t end = i;
            while (end < code.size() &&
                   (std::isalnum(static_cast<unsigned char>(code[end])) || code[end] == '_'))
                ++end;
            std::string id = code.substr(i, end - i);
            if (names.count(id))
                uses.push_back({where + ":" + std::to_string(line), id});
            i = end;
        } else if (std::isdigit(c)) {
            while (i < code.size() && (std::isalnum(static_cast<unsigned char>(code[i])) || code[i] == '_'))
                ++i;
        } else {
            ++i;
        }
    }
}

// The top folders below model/, which cannot include the data interfaces,
// and those that are not the program.
bool skippedFolder(const std::string& top)
{
    static const std::set<std::string> kSkipped = {"base", "records", "json",  "grammar", "transport",
                                                   "hba",  "sim",     "tests", "tools",   "cmake"};
    return kSkipped.count(top) || top.rfind("build", 0) == 0 || top[0] == '.';
}

bool scannedFile(const std::filesystem::path& relative)
{
    const std::string ext = relative.extension().string();
    if (ext != ".cpp" && ext != ".h" && ext != ".def")
        return false;
    const std::string top = relative.begin()->string();
    const std::string file = relative.filename().string();
    const bool operationList =
        top == "model" && file.size() > 5 && file.compare(file.size() - 5, 5, "Ops.h") == 0;
    return !skippedFolder(top) && !operationList;
}

std::vector<Use> usesInTree(const std::set<std::string>& names)
{
    namespace fs = std::filesystem;
    const fs::path root = ARCADM_SOURCE_DIR;
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path relative = fs::relative(it->path(), root);
        if (it->is_directory() && skippedFolder(relative.begin()->string())) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && scannedFile(relative))
            files.push_back(relative.string());
    }
    std::sort(files.begin(), files.end());
    std::vector<Use> uses;
    for (const std::string& file : files) {
        std::ifstream in(root / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        findNames(text.str(), file, names, uses);
    }
    return uses;
}

TEST(UnbuiltSlots, ListsTheSlotsEachMfiClassDoesNotBuildYet)
{
    report<AdapterDataMfi>("AdapterDataMfi", adapterRows);
    report<PdDataMfi>("PdDataMfi", pdRows);
    report<VdDataMfi>("VdDataMfi", vdRows);
    report<RmDataMfi>("RmDataMfi", rmRows);
}

// Slot counts without the destructor pairs, and slots the pieces disagree on.
TEST(UnbuiltSlots, ListsHaveTheirInterfacesSlots)
{
    EXPECT_EQ(adapterRows.size(), 571u);
    EXPECT_EQ(pdRows.size(), 153u);
    EXPECT_EQ(vdRows.size(), 131u);
    EXPECT_EQ(rmRows.size(), 61u);
    EXPECT_STREQ(adapterRows[0].name, "getRebuildRate");
    EXPECT_STREQ(adapterRows[38].name, "getPciSlotNumber");
    EXPECT_STREQ(adapterRows[399].name, "isSSDTierlynEnabled");
    EXPECT_STREQ(adapterRows[570].name, "isCtrlSupportPDPendingDefectCount");
}

// An unbuilt slot answers -1, none or false.
TEST(UnbuiltSlots, UnbuiltSlotsAnswerAsNotBuilt)
{
    AdapterDataMfi adapter(nullptr, nullptr);
    uint8_t value = 7;
    EXPECT_EQ(adapter.getPerstSetting(&value), -1);
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(adapter.isVolatileKeySupported());
    PdDataMfi pd(nullptr, new PdIdMfi(255, 255, 1, 0xFFFF));
    uint8_t buffer[4] = {};
    EXPECT_EQ(pd.PdSmartInfo(buffer, sizeof buffer, 2), -1);
}

// No code of the program names an unbuilt slot, so no command reaches one.
TEST(UnbuiltSlots, NoCodeNamesAnUnbuiltSlot)
{
    std::set<std::string> unbuilt;
    for (const ClassRows& c : kClasses)
        for (const SlotRow& row : c.rows)
            if (!row.built)
                unbuilt.insert(row.name);
    for (const Use& use : usesInTree(unbuilt)) {
        std::string owners;
        for (const ClassRows& c : kClasses)
            for (const SlotRow& row : c.rows)
                if (!row.built && use.name == row.name)
                    owners += std::string(owners.empty() ? "" : ", ") + c.className + "::" + row.name;
        ADD_FAILURE() << use.where << " names " << use.name << ", which " << owners
                      << " does not build: build the slot first";
    }
}

// The check's own parts: names in comments and literals are no uses, and
// the tree it reads holds the calls of the RAID write-cache setting.
TEST(UnbuiltSlots, TheCheckFindsNamesInCodeOnly)
{
    const std::string text =
        "// adapter->slot(&v);\n"
        "/* slot( */ const char* t = \"slot(\"; char q = '\\''; int n = 1'000;\n"
        "auto raw = R\"x(slot)x\"; int e = 1e+5;\n"
        "int rc = adapter->slot(&v); slots(); sloth = 2;\n"
        "#define CALL(a) (a)->slot()\n";
    std::vector<Use> uses;
    findNames(text, "made.cpp", {"slot"}, uses);
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0].where, "made.cpp:4");
    EXPECT_EQ(uses[1].where, "made.cpp:5");

    const std::vector<Use> tree = usesInTree({"setdefaultCachePolicy"});
    EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [](const Use& u) {
        return u.where.rfind("commands/raid/vd/SetVdPropCpHandlers.cpp:", 0) == 0;
    }));
    // The operation lists declare every slot and are no uses.
    EXPECT_TRUE(std::none_of(tree.begin(), tree.end(), [](const Use& u) {
        return u.where.rfind("model/", 0) == 0 && u.where.find("Ops.h:") != std::string::npos;
    }));
}

}  // namespace
