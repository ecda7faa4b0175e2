#include <malloc.h>

#include "cli/CtMain.h"

int main(int argc, char** argv)
{
#ifdef M_MXFAST
    // A command builds and frees many small document values; with fast bins
    // every larger allocation first sweeps all those freed blocks together.
    mallopt(M_MXFAST, 0);
#endif
    return CtMain::main(argc, argv);
}
