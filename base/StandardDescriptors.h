// The three standard descriptors, as the program needs them at its start.
#pragma once

// Each of descriptors 0, 1 and 2 that is closed is opened on /dev/null, so
// that no file the program or a controller library opens takes its number
// and gets what was meant for standard input, output or error. First thing
// in main: before any file is opened.
void openClosedStandardDescriptors();
