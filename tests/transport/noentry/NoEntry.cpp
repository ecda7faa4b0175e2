// A shared library named like the controller-access library but without its
// entry, to test a library that loads yet cannot be bound.
extern "C" int hostlinkWithoutEntry() { return 0; }
