// The virtual drive that tells what a drive group is: the first of its first
// array.
#pragma once

class DiskGroup;
class VirtualDisk;

// None when the group has no array or its first array no virtual drive;
// status is the array-list fetch's.
VirtualDisk* firstVdOfGroup(DiskGroup* group, int* status);
