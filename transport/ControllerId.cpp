#include "transport/ControllerId.h"

// Pure, yet every id is destroyed through it.
ControllerId::~ControllerId() = default;
