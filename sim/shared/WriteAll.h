// Writes a whole text to a descriptor, across short writes and signals.
#pragma once

#include <string>

namespace sim {

// False when the descriptor took no more.
bool writeAll(int fd, const std::string& text);

}  // namespace sim
