// Global allocation operators: an allocation that cannot be served ends the
// program with a message instead of returning null or throwing.
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

void* checkedAllocate(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p) {
        std::puts("Not enough memory to continue.\n");
        std::exit(1);
    }
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return checkedAllocate(size); }
void* operator new[](std::size_t size) { return checkedAllocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return checkedAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return checkedAllocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
