// Small text helpers of the scanner.
#pragma once

// Remove white space (space, tab, new line, vertical tab, form feed, carriage
// return) at the end, or at the start (shifting the text left), in place.
char* trimTrailingSpace(char* text);
char* trimLeadingSpace(char* text);
// The text after one leading '-', or the text itself.
char* skipLeadingDash(char* text);
