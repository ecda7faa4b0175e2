// The program's name for this edition, and the writing of a help text with
// that name in place of each "%s".
#pragma once

const char* getProgramName(bool capitalised);

// Writes the text literally through the output writer: "%s" is its only
// placeholder, and no other character of it is interpreted.
void printHelpText(const char* text);
