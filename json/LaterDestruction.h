// Destruction of large result documents on a background thread: the walk
// that frees a controller's response of thousands of drive sections runs
// beside the next controller's work instead of before it.
#pragma once

#include "json/Array.h"
#include "json/Object.h"

namespace json {

// Takes the value's content, leaving it empty, and destroys it later.
void destroyLater(Object& value);
void destroyLater(Array& value);

// Returns once everything handed over is destroyed; the thread ends. Also
// run at exit.
void finishDestroying();

}  // namespace json
