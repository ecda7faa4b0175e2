// The result document model: include this to build documents.
#pragma once

#include "cli/json/Array.h"
#include "cli/json/Object.h"
#include "cli/json/TrivialType.h"
#include "cli/json/UnknownElement.h"
#include "cli/json/Visitor.h"
