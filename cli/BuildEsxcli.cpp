/*
 * Fixes isEsxcliBuild() at true for a program linked with this definition.
 */
#include "base/Build.h"

bool isEsxcliBuild() { return true; }
