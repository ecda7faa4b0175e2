// The writing of a help text with the program's name in place of each "%s".
#pragma once

// Writes the text literally through the output writer: "%s" is its only
// placeholder, and no other character of it is interpreted.
void printHelpText(const char* text);
