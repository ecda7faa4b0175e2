// Small text helpers of the scanner.
#pragma once

#include <cstddef>

// Remove white space (space, tab, new line, vertical tab, form feed, carriage
// return) at the end, or at the start (shifting the text left), in place.
char* trimTrailingSpace(char* text);
char* trimLeadingSpace(char* text);
// The text after one leading '-', or the text itself.
char* skipLeadingDash(char* text);

// Memory that is wiped when it is given back or moved, for the scanner's
// buffers; none when it cannot be had.
void* allocateWiped(std::size_t size);
void* reallocateWiped(void* block, std::size_t size);
void freeWiped(void* block);
