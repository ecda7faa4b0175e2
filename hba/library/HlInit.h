// The library's life: initialisation with discovery of the IT controllers
// and the version log, the settings request, and the close with its
// teardown.
#pragma once

#include <cstdint>

#include "records/hostlink/HlRecords.h"
#include "records/hostlink/LibCommand.h"

uint32_t InitLib(LibCommand* plcp);
uint32_t DiscoverCtrl(HlCtrlList* list);
void PrintVersions();
uint32_t SetLibParameters(LibCommand* plcp);
uint32_t isSwitchController(uint32_t ctrlId, uint8_t* isSwitch);
uint32_t HlCloseLib(LibCommand* plcp);
// Runs once; later calls return at once.
void HlTeardown();
// Tests only: a test binary run whole starts the library again and again in
// one process. Stops the library's threads, closes it if it was started and
// forgets what it kept (controllers, learned page sizes, cached answers,
// event areas and their numbers), as a new process finds it.
void HlRestartForTests();
