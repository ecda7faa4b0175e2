// The saved-configuration file: its header and length when built, and every
// change that taking it apart must refuse or may accept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <vector>

#include "mfi/SavedConfigFile.h"
#include "records/mfi/ZrLists.h"
#include "tests/mfi/ScriptedFirmware.h"

namespace {

// Builds configuration files from fixed, known inputs and checks both directions: the bytes that
// build() lays out and what parse() takes or refuses. The helpers chain: file() joins record(),
// properties() and an optional list, and headerOf() reads the header back. The refusal tests are a
// table in which a case edits a fresh valid file in place and names the expected parse() result.
// Edits use raw offsets: record size at 40, checksum at 44, total length at 48, record from 88.
std::vector<uint8_t> record() { return ConfigBuilder().array(0, {0, 1}).spare(2, 0).build(false); }

std::vector<uint8_t> properties()
{
    // Each byte holds its own index, so a block copied from the wrong offset or cut short compares
    // unequal.
    std::vector<uint8_t> p(kZrSavedConfigPropertiesSize);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<uint8_t>(i);
    return p;
}

// A list of the ids with its size field the controller's n + 11.
std::vector<uint8_t> listOf(std::vector<uint8_t> ids)
{
    std::vector<uint8_t> list(16, 0);
    uint32_t size = kZrTargetIdListHeaderSize + static_cast<uint32_t>(ids.size());
    uint32_t count = static_cast<uint32_t>(ids.size());
    // The buffer is at least 16 bytes while the size field keeps the unpadded length: two ids give
    // a size of 13 in a 16-byte list.
    list.resize(std::max<size_t>(size, 16));
    std::memcpy(list.data(), &size, 4);
    std::memcpy(list.data() + 4, &count, 4);
    std::copy(ids.begin(), ids.end(), list.begin() + kZrTargetIdListHeaderSize);
    return list;
}

std::vector<uint8_t> file(const std::vector<uint8_t>& list = {})
{
    std::vector<uint8_t> r = record();
    std::vector<uint8_t> p = properties();
    return SavedConfigFile::build(r.data(), static_cast<uint32_t>(r.size()), p.data(), list.data(),
                                  static_cast<uint32_t>(list.size()));
}

ZR_SAVED_CONFIG_HEADER headerOf(const std::vector<uint8_t>& f)
{
    ZR_SAVED_CONFIG_HEADER h;
    std::memcpy(&h, f.data(), sizeof h);
    return h;
}

// The 152 bytes are the 88-byte header before the record and the 64 bytes of properties after it.
TEST(SavedConfigFile, WithoutAListTheFileIsTheRecordAnd152Bytes)
{
    std::vector<uint8_t> r = record();
    std::vector<uint8_t> f = file();
    ASSERT_EQ(f.size(), r.size() + 152);
    ZR_SAVED_CONFIG_HEADER h = headerOf(f);
    EXPECT_EQ(h.totalLength, f.size());
    EXPECT_EQ(h.configSize, r.size());
    EXPECT_STREQ(h.version, "1.00.00");
    EXPECT_STREQ(h.signature, "ZORORICONFIGSTRUCT");
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 88, f.begin() + 88 + static_cast<long>(r.size())), r);
    EXPECT_EQ(std::vector<uint8_t>(f.end() - 64, f.end()), properties());
    EXPECT_TRUE(std::all_of(f.begin() + 56, f.begin() + 88, [](uint8_t b) { return b == 0; }));
}

// The words 8 and 5 sum to 13, and 0 - 13 in 32 bits is 0xFFFFFFF3. With a length of 10 the last
// two bytes make no whole word, so the 0x77 at index 8 leaves the result unchanged.
TEST(SavedConfigFile, ChecksumNegatesTheSumOfWholeWords)
{
    const uint32_t words[] = {8, 5};
    EXPECT_EQ(SavedConfigFile::checksum(reinterpret_cast<const uint8_t*>(words), 8), 0xFFFFFFF3u);
    uint8_t ten[12] = {};
    std::memcpy(ten, words, sizeof words);
    ten[8] = 0x77;
    EXPECT_EQ(SavedConfigFile::checksum(ten, 10), 0xFFFFFFF3u);
}

TEST(SavedConfigFile, TakesApartWhatItBuilt)
{
    std::vector<uint8_t> list = listOf({0, 3});
    std::vector<uint8_t> f = file(list);
    EXPECT_EQ(f.size(), record().size() + 152 + list.size());
    SavedConfigFile saved;
    ASSERT_EQ(saved.parse(f), 0);
    EXPECT_EQ(saved.config, record());
    EXPECT_EQ(std::vector<uint8_t>(saved.properties.begin(), saved.properties.end()), properties());
    EXPECT_EQ(saved.list, list);
}

struct ParseCase {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> change;
    int result;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

void setWord(std::vector<uint8_t>& f, size_t at, uint32_t v) { std::memcpy(f.data() + at, &v, sizeof v); }

// Keeps the checksum right after the record changed.
void reseal(std::vector<uint8_t>& f)
{
    // The record length comes from the header, so a case that changes the word at 40 must do so
    // before calling this.
    uint32_t size = headerOf(f).configSize;
    setWord(f, 44, SavedConfigFile::checksum(f.data() + 88, size));
}

const ParseCase kParseCases[] = {
    {"OneByteLonger", [](std::vector<uint8_t>& f) { f.push_back(0); }, -1},
    {"OneByteShorter", [](std::vector<uint8_t>& f) { f.pop_back(); }, -1},
    {"ChangedSum", [](std::vector<uint8_t>& f) { f[88 + 40] ^= 0x01; }, -1},
    {"ChangedVersionIsAccepted", [](std::vector<uint8_t>& f) { std::memcpy(f.data(), "9.99.99", 8); }, 0},
    {"SignatureWithATail", [](std::vector<uint8_t>& f) { f[8 + 18] = 'X'; }, -1},
    {"OtherSignature", [](std::vector<uint8_t>& f) { f[8] = 'z'; }, -1},
    {"RecordBelowItsHeader",
     [](std::vector<uint8_t>& f) {
         // Total length (168), both record sizes (16) and checksum are all made to agree, which
         // leaves the record's being too short as the reason to refuse.
         f.resize(88 + 16 + 64);
         setWord(f, 40, 16);
         setWord(f, 48, static_cast<uint32_t>(f.size()));
         setWord(f, 88, 16);
         reseal(f);
     },
     -1},
    {"RecordSizeFieldDiffers",
     [](std::vector<uint8_t>& f) {
         // The size inside the record is now 4 less than the header's. Resealing keeps a stale
         // checksum from causing the refusal instead.
         setWord(f, 88, headerOf(f).configSize - 4);
         reseal(f);
     },
     -1},
    // Refused before its bytes are summed.
    {"RecordBeyondTheFile", [](std::vector<uint8_t>& f) { setWord(f, 40, static_cast<uint32_t>(f.size())); },
     -1},
    {"ListShorterThanItsHeader",
     [](std::vector<uint8_t>& f) {
         f.insert(f.end(), {1, 2, 3});
         setWord(f, 48, static_cast<uint32_t>(f.size()));
     },
     -1},
    {"ListCountingMoreThanItHolds",
     [](std::vector<uint8_t>& f) {
         std::vector<uint8_t> list = listOf({1});
         // The count says 9 ids, but 11 + 9 = 20 bytes do not fit in the 16-byte list.
         setWord(list, 4, 9);
         f.insert(f.end(), list.begin(), list.end());
         setWord(f, 48, static_cast<uint32_t>(f.size()));
     },
     -1},
    {"ZeroCountListIsRead",
     [](std::vector<uint8_t>& f) {
         std::vector<uint8_t> list = listOf({});
         f.insert(f.end(), list.begin(), list.end());
         setWord(f, 48, static_cast<uint32_t>(f.size()));
     },
     0},
};

class SavedConfigParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SavedConfigParse, RefusesWhatIsNotAWholeUnchangedFile)
{
    // Each case starts from its own file without a list, so bytes appended by a case land where
    // the list belongs.
    std::vector<uint8_t> f = file();
    GetParam().change(f);
    SavedConfigFile saved;
    EXPECT_EQ(saved.parse(f), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Table, SavedConfigParse, ::testing::ValuesIn(kParseCases),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(SavedConfigFile, ShortFileHasNoHeader)
{
    SavedConfigFile saved;
    // 87 bytes is one short of the header.
    EXPECT_EQ(saved.parse(std::vector<uint8_t>(87, 0)), -1);
    EXPECT_EQ(saved.parse({}), -1);
}

}  // namespace
