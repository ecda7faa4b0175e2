/* The start-up floor: loads the RAID controller-access library and exits. */
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: hostlink-load LIBRARY\n");
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "hostlink-load: %s\n", dlerror());
        return 1;
    }
    return dlsym(library, "ProcessLibCommand") ? 0 : 1;
}
