// The controller information and the manufacturing defaults as the
// controller's snapshot adapter holds them, so that a command reads each once
// per snapshot; a direct read where the controller has no MFI adapter.
#pragma once

struct ZR_CTRL_INFO;
struct ZR_MFC_DATA;
class Controller;

// 0 with the record copied out, else the status of the read that failed (the
// output is left as the caller set it).
int heldCtrlInfo(Controller* controller, ZR_CTRL_INFO* info);
int heldMfcData(Controller* controller, ZR_MFC_DATA* mfc);
