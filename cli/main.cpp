#include <cstdio>

#include "base/Interrupt.h"
#include "base/StandardDescriptors.h"
#include "cli/CtMain.h"

int main(int argc, char** argv)
{
    // Before anything opens a file, the controller libraries included.
    openClosedStandardDescriptors();
    // Before any thread starts, so that every thread leaves these signals to
    // the one that ends the run cleanly.
    interrupt::catchSignals();
    int result = CtMain::main(argc, argv);
    // What is still buffered goes out now, while a reader gone can still end
    // the run as by SIGPIPE.
    std::fflush(stdout);
    interrupt::endIfPipeClosed(stdout);
    interrupt::endIfPipeClosed(stderr);
    return result;
}
