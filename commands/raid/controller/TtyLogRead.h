// The controller's TTY read request (ZR_DCMD_CTRL_TTY_READ): mailbox word 0
// a byte offset, word 1 what is read (the terminal log, the dequeue log's
// header or its data), into the caller's buffer. The terminal log comes in
// 1024-byte chunks: a count at byte 4, up to 1016 bytes of text from 8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "records/mfi/ZrTtyLog.h"

class Controller;

// One read (selector ZR_TTY_SELECT_*); the status of the request.
int sendTtyRead(Controller* controller, uint32_t offset, uint32_t selector, void* buffer, uint32_t length);

// Reads the terminal log from its start, one chunk at a time into a
// zeroed buffer of 1028 bytes (so the text is always NUL-terminated), and
// hands each chunk's text to the sink. A chunk of fewer than 1016 bytes is
// the last; the offset advances by at most 1016 bytes a chunk, and the
// reading ends before it would wrap. Returns the status of the last read.
int readTermLog(Controller* controller, const std::function<void(const char* text)>& sink);
