// The adapter of a RAID command: the one of the snapshot the check before
// the command made, so that nothing is read twice; without one the
// snapshot is made here.
#pragma once

class Adapter;
class Controller;
class RaidManager;

// 0 with the manager and its adapter; the refresh's status when it fails;
// -1 when there is no manager or no adapter.
int commandAdapter(Controller* controller, RaidManager** manager, Adapter** adapter);
