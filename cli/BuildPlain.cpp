/*
 * Fixes isEsxcliBuild() at false for a program linked with this definition.
 */
#include "base/Build.h"

bool isEsxcliBuild() { return false; }
