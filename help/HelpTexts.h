// The help texts by row number, embedded from help/texts at build time. "%s"
// in a text stands for the program name; nothing else in it is special.
#pragma once

// The text of a row, or null for a number that belongs to no row.
const char* helpText(unsigned number);
unsigned helpTextCount();
