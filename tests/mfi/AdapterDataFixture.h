// A controller data object over a recording controller whose controller
// information, properties, BIOS settings, manufacturing defaults and battery
// records are the fixture's own records, as a test sets them before the first
// fetch; with helpers that read a built section.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "RecordingController.h"
#include "json/Json.h"
#include "mfi/AdapterDataMfi.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrBiosData.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfoFields.h"
#include "records/mfi/ZrMfcData.h"
#include "records/mfi/ZrSasConfigPage.h"

// Calls a setter with the value, by value or through a pointer as it takes
// it.
template <typename In, typename Setter>
int callSetter(AdapterDataMfi& data, Setter setter, uint64_t value)
{
    if constexpr (std::is_pointer_v<In>) {
        std::remove_pointer_t<In> input = static_cast<std::remove_pointer_t<In>>(value);
        return (data.*setter)(&input);
    } else {
        return (data.*setter)(static_cast<In>(value));
    }
}

// The 31-byte header of a configuration-page request as it went out.
inline ZR_SAS_CONFIG_PAGE pageHeaderOf(const DcmdCall& call)
{
    ZR_SAS_CONFIG_PAGE header{};
    if (call.sent.size() >= kZrConfigPageHeaderSize)
        std::memcpy(&header, call.sent.data(), kZrConfigPageHeaderSize);
    return header;
}

// Where a table row's field sits: its record, byte, first bit and width.
struct FieldPlace {
    MfiRecord record;
    uint16_t offset;
    uint8_t shift;
    uint8_t bits;
};

// Every row of the table has its place, and only those rows.
template <typename Rows>
void expectPlaces(const Rows& rows, const std::map<std::string, FieldPlace>& expected)
{
    EXPECT_EQ(std::size(rows), expected.size());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto it = expected.find(row.name);
        ASSERT_NE(it, expected.end());
        EXPECT_EQ(row.record, it->second.record);
        EXPECT_EQ(row.field.offset, it->second.offset);
        EXPECT_EQ(row.field.shift, it->second.shift);
        EXPECT_EQ(row.field.bits, it->second.bits);
    }
}

class AdapterDataTest : public testing::Test {
protected:
    AdapterDataTest()
    {
        serve(ZR_DCMD_CTRL_GET_INFO, &info, sizeof info);
        serve(ZR_DCMD_CTRL_MFC_DATA_GET, &mfc, sizeof mfc);
        serve(ZR_DCMD_CTRL_BIOS_DATA_GET, &bios, sizeof bios);
        serve(ZR_DCMD_BBU_GET_STATUS, &bbu, sizeof bbu);
        serve(ZR_DCMD_BBU_GET_CAPACITY_INFO, &capacity, sizeof capacity);
        serve(ZR_DCMD_BBU_GET_DESIGN_INFO, &design, sizeof design);
        serve(ZR_DCMD_BBU_GET_PROPERTIES, &learn, sizeof learn);
        // The 64-byte form, or with mailbox byte 0 = 1 the 128-byte one.
        firmware.on(ZR_DCMD_CTRL_GET_PROPERTIES, [this](const DcmdCall& call, uint8_t* buffer) {
            const void* source = call.mbox0() == 1 ? static_cast<const void*>(&propExt) : &prop;
            size_t size = call.mbox0() == 1 ? sizeof propExt : sizeof prop;
            std::memcpy(buffer, source, call.length < size ? call.length : size);
            return 0u;
        });
        firmware.accept(ZR_DCMD_CTRL_SET_PROPERTIES);
        firmware.accept(ZR_DCMD_CTRL_BIOS_DATA_SET);
    }

    // Answers the opcode with the record as it is when the request comes.
    void serve(uint32_t opcode, const void* record, size_t size)
    {
        firmware.on(opcode, [record, size](const DcmdCall& call, uint8_t* buffer) {
            std::memcpy(buffer, record, call.length < size ? call.length : size);
            return 0u;
        });
    }

    void setInfoFlag(ZrFlag flag, bool on = true) { ::setFlag(info, flag, on); }
    uint8_t* infoBytes() { return reinterpret_cast<uint8_t*>(&info); }

    static std::vector<std::string> names(const json::Object& object)
    {
        std::vector<std::string> list;
        for (auto it = object.begin(); it != object.end(); ++it)
            list.push_back(it->name);
        return list;
    }
    static std::string textOf(const json::Object& object, const std::string& name)
    {
        auto it = object.Find(name);
        if (it == object.end())
            return "<missing>";
        const json::String& value = it->element;
        return value.Value();
    }
    static long numberOf(const json::Object& object, const std::string& name, int32_t* flag = nullptr)
    {
        auto it = object.Find(name);
        if (it == object.end())
            return -999;
        const json::Signed& value = it->element;
        if (flag)
            *flag = value.getFlag();
        return value.Value();
    }
    static const json::Object& objectOf(const json::Object& object, const std::string& name)
    {
        static const json::Object none;
        auto it = object.Find(name);
        if (it == object.end())
            return none;
        return it->element;
    }

    ZR_CTRL_INFO info{};
    ZR_CTLR_PROP prop{};
    ZR_CTLR_PROP_EXT propExt{};
    ZR_MFC_DATA mfc{};
    ZR_BIOS_DATA bios{};
    ZR_BBU_STATUS bbu{};
    ZR_BBU_CAPACITY_INFO capacity{};
    ZR_BBU_DESIGN_INFO design{};
    ZR_BBU_PROPERTIES learn{};
    RecordingController firmware;
    AdapterDataMfi data{firmware.controller(), nullptr};
};
