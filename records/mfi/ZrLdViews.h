// The logical drives' snapshot and view records and the maps of logical
// drives to virtual functions. The program only moves them between the
// controller and its callers, so only their lengths and counts are named.
#pragma once

#include <cstdint>

// Mailbox word 0: the caller's value; the caller's buffer both ways.
constexpr uint32_t ZR_DCMD_LD_SNAPSHOT_REQUEST = 0x030F0300;
// Mailbox byte 0: the target id.
constexpr uint32_t ZR_DCMD_LD_SNAPSHOT_GET_INFO = 0x030F0800;
// Mailbox byte 0: the caller's value.
constexpr uint32_t ZR_DCMD_LD_VIEW_GET_INFO = 0x030F0900;
constexpr uint32_t ZR_DCMD_LD_VIEW_GET_LIST = 0x030F0A00;
// Mailbox byte 0: the LD number; SET also bytes 2-3, the caller's value.
constexpr uint32_t ZR_DCMD_LD_VF_MAP_GET = 0x03150100;
constexpr uint32_t ZR_DCMD_LD_VF_MAP_SET = 0x03150300;
constexpr uint32_t ZR_DCMD_LD_VF_MAP_GET_AFFILIATION = 0x03150200;
constexpr uint32_t ZR_DCMD_LD_VF_MAP_SET_AFFILIATION = 0x03150400;

// The snapshot information: a fixed part whose bytes 32 and 33 count the
// entries of two kinds that follow it.
constexpr uint32_t kZrSnapshotInfoFixedSize = 288;
constexpr uint32_t kZrSnapshotInfoCountOffset = 32;
constexpr uint32_t kZrSnapshotInfoEntrySize = 88;
constexpr uint32_t kZrSnapshotInfoViewCountOffset = 33;
constexpr uint32_t kZrSnapshotInfoViewEntrySize = 144;
// The view list: (count + 1) entries' worth, the count a 32-bit word at 4.
constexpr uint32_t kZrViewListEntrySize = 152;
constexpr uint32_t kZrViewListCountOffset = 4;
constexpr uint32_t kZrViewInfoSize = 144;
// The affiliation list: a header and one entry per LD the caller names.
constexpr uint32_t kZrLdVfAffiliationHeaderSize = 32;
constexpr uint32_t kZrLdVfAffiliationEntrySize = 32;
