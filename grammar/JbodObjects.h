// The JBOD object of the command forms (/cx/jbod1,3-5, /cx/jbodall): the
// bounds of its number list, the check that no JBOD is named twice, and the
// marking of a command as a JBOD command for the virtual-drive processors.
#pragma once

#include "grammar/FormValues.h"
#include "grammar/ParseContext.h"
#include "grammar/Tokens.h"

inline constexpr const char* kDuplicateObjects = "Duplicate objects not accepted ";

// As for the virtual drives whose processors serve them: a single number keeps
// the first JBOD at most 254, a range at most 254 JBODs, no number passes 255.
inline constexpr ListCheck kJbodList{cur::TOKEN_OBJ_EPD, 255, 254, 0, 254};

// The check of a list rule with a comma: no JBOD twice, then every JBOD at
// most 255; null, or the rejection text.
const char* checkJbodList(const ParseContext& ctx);

// Sets the ids and appends the JBOD marker, and for /cx/jbodall the JBOD
// number "all".
void jbodCommand(ParseContext& ctx, int commandId, int processorId, bool allJbods);
