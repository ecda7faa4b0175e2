#include "cli/CtMain.h"

int main(int argc, char** argv) { return CtMain::main(argc, argv); }
