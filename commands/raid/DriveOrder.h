// The order of the drive listings: by enclosure device id, then slot.
#pragma once

// For ArrayList<PhysicalDevice*>::sort: a and b point to two elements. A
// drive whose enclosure id or slot cannot be read sorts before the other.
int compareDrivesByEnclSlot(const void* a, const void* b);
