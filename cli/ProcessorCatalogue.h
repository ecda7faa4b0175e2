// Which command processor serves which command id or processor id for which
// controller kinds, in registration order, for the two processor families.
// A row is bound to its class by PROCESSOR_BINDING in the class's own file;
// an unbound row registers nothing, so its ids answer "Un-supported command".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class CatalogueFamily { Hba, Raid };

struct CatalogueRow {
    CatalogueFamily family;
    const char* className;
    bool root;                          // registered by command id
    std::vector<unsigned short> ids;    // command ids or processor ids, in list order
    std::vector<unsigned short> kinds;  // empty: every kind
};

const std::vector<CatalogueRow>& processorCatalogue();
// The command ids of the root processor, in list order.
const std::vector<unsigned short>& rootCommandIds();

// Registers a bound class into its registry (constructs its registration object).
using ProcessorBinder = void (*)();
bool bindProcessor(const char* className, ProcessorBinder binder);
ProcessorBinder findProcessorBinder(const std::string& className);

void registerITProcessors();
void registerRaidProcessors();

#define PROCESSOR_BINDING_NAME2(a, b) a##b
#define PROCESSOR_BINDING_NAME(a, b) PROCESSOR_BINDING_NAME2(a, b)

// Put in the file of a sub-token processor class T.
#define PROCESSOR_BINDING(T)                                       \
    static const bool PROCESSOR_BINDING_NAME(processorBound_, T) = \
        bindProcessor(#T, [] { CpSubRegistration<T> registration; })

// Put in the file of the root processor.
#define ROOT_PROCESSOR_BINDING(T)                                  \
    static const bool PROCESSOR_BINDING_NAME(processorBound_, T) = \
        bindProcessor(#T, [] { CpRegistration<T> registration; })
