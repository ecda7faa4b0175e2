// Interim: drops every line until the debug log proper lands.
#include "cli/DebugLog.h"

extern "C" int debugLog(int, const char*, ...) { return 0; }
