// The manufacturing pages a firmware downgrade keeps: the pages whose NVRAM
// copy differs from the default are saved (in memory and in a file in the
// working directory) before the persistent region is erased, and written
// back after the older firmware runs.
#pragma once

#include <cstdint>

constexpr uint8_t HL_STORE_PAGES = 1;
constexpr uint8_t HL_RESTORE_PAGES = 2;
// The room for saved pages, tags included.
constexpr uint32_t HL_SAVE_BUFFER_SIZE = 64 * 1024;

// Forgets what an earlier downgrade saved.
void HlClearSaveState();
// 1 done, 0 not done.
uint32_t StoreOrRestoreConfigPage(uint32_t ctrlId, uint8_t operation);
uint32_t SaveManPages(uint32_t ctrlId);
void GenerateSaveFileName(uint32_t ctrlId);
void CompareManPageToSave(uint32_t ctrlId, uint32_t pageNumber);
uint32_t ComparePageData(const uint8_t* first, const uint8_t* second, uint32_t length);
uint32_t RestoreManPages(uint32_t ctrlId);
uint32_t CheckIfPageExistsAndRestore(uint32_t ctrlId, const uint8_t* saved, uint32_t pageNumber,
                                     uint32_t length);
// Actions 5 read default, 6 read NVRAM; the buffer is the caller's malloc
// buffer and may come back replaced by a larger one.
uint32_t ReadManufacturingPage(uint32_t ctrlId, uint32_t pageNumber, uint32_t length, uint8_t action,
                               uint8_t** buffer);
uint32_t WriteManufacturingPage(uint32_t ctrlId, uint32_t pageNumber, uint32_t length, uint8_t* buffer);
uint32_t ConvertDec(const char* text, uint32_t* value);

// The save file's name, empty when none was made.
const char* HlSaveFileName();
// Whether the saved pages went back into the controller since the save.
bool HlPagesRestored();
// Whether a save was taken and kept.
bool HlPagesSaved();
// Removes the save file, only while it is still the file the save created.
void HlDeleteSaveFile();
