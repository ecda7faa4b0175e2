// The record sizes of a configuration the controller holds, checked
// against the layout a new record is built in.
#pragma once

class Controller;

// The record sizes of the configuration the snapshot holds, else of the first
// 872 bytes of the configuration read for them. The record
// is built in the sizes of the controller's layout; a size the header gives
// otherwise refuses the build, as records of another size would not fit their
// places. A header of an empty configuration may give none.
int readRecordSizes(Controller* controller, bool ext);
