// The order of the drive listings: by enclosure device id, then slot.
#pragma once

#include "model/DriveSortKey.h"

// A drive whose enclosure id or slot cannot be read sorts before the other.
int compareDrivesByEnclSlot(DriveSortKey& a, DriveSortKey& b);
