#include "base/Interrupt.h"
#include "cli/CtMain.h"

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread leaves these signals to
    // the one that ends the run cleanly.
    interrupt::catchSignals();
    return CtMain::main(argc, argv);
}
