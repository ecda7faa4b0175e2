// The directory of the running program, where the program's own libraries
// (the simulated controllers on this machine) are looked for.
#pragma once

#include <string>

// Empty when it cannot be read.
std::string programDirectory();

// Tests only: stands in for the running program's directory, since test
// executables do not sit next to the libraries.
void setProgramDirectoryForTests(const std::string& directory);
