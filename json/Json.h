// The result document model: include this to build documents.
#pragma once

#include "json/Array.h"
#include "json/Object.h"
#include "json/TrivialType.h"
#include "json/UnknownElement.h"
#include "json/Visitor.h"
