/*
 * Trims C strings in place and manages heap blocks that are wiped before release. Each block hides
 * its size in a header, which lets the release and the move know how much to wipe and copy.
 */
#include "grammar/ScannerText.h"

#include <string.h>

#include <cstdlib>
#include <cstring>

namespace {
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
}  // namespace

char* trimTrailingSpace(char* text)
{
    std::size_t n = std::strlen(text);
    while (n > 0 && isBlank(text[n - 1]))
        text[--n] = '\0';
    return text;
}

char* trimLeadingSpace(char* text)
{
    std::size_t skip = 0;
    while (isBlank(text[skip]))
        ++skip;
    // The regions overlap, hence memmove; the extra byte carries the terminator along.
    if (skip)
        std::memmove(text, text + skip, std::strlen(text + skip) + 1);
    return text;
}

char* skipLeadingDash(char* text) { return *text == '-' ? text + 1 : text; }

namespace {

// The size in front of each block, padded to keep the block aligned.
constexpr std::size_t kHead = alignof(std::max_align_t);

// Valid only for blocks from allocateWiped or reallocateWiped.
std::size_t sizeOf(void* block) { return *reinterpret_cast<std::size_t*>(static_cast<char*>(block) - kHead); }

}  // namespace

void* allocateWiped(std::size_t size)
{
    auto* head = static_cast<char*>(std::malloc(kHead + size));
    if (!head)
        return nullptr;
    *reinterpret_cast<std::size_t*>(head) = size;
    return head + kHead;
}

void* reallocateWiped(void* block, std::size_t size)
{
    if (!block)
        return allocateWiped(size);
    // A plain realloc could release the old bytes unwiped. On failure the old block stays valid.
    void* moved = allocateWiped(size);
    if (!moved)
        return nullptr;
    std::size_t old = sizeOf(block);
    std::memcpy(moved, block, old < size ? old : size);
    freeWiped(block);
    return moved;
}

void freeWiped(void* block)
{
    if (!block)
        return;
    char* head = static_cast<char*>(block) - kHead;
    // Unlike memset, this is not optimized away before the free.
    explicit_bzero(head, kHead + sizeOf(block));
    std::free(head);
}
