// The text block of one controller event, on the screen or appended to a
// file: sequence number, time, code, class, locale, description and the lines
// of its argument type.
#pragma once

#include <cstdint>

class FileHandle;
struct ZR_EVT_RECORD;
struct ZR_EVT_PD_ADDRESS;

// Screen printing cannot fail: 0.
int printEventDetail(const ZR_EVT_RECORD& event);
// 0, or -1 at the first write that fails (the lines before it stay).
int printEventDetailToFile(const ZR_EVT_RECORD& event, FileHandle* file);
// The drive lines and the virtual-drive line; file none for the screen.
int printPdDetails(const ZR_EVT_PD_ADDRESS& pd, FileHandle* file);
int printLdDetails(uint16_t targetId, FileHandle* file);
