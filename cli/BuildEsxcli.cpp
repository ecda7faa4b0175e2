#include "cli/Build.h"

bool isEsxcliBuild() { return true; }
