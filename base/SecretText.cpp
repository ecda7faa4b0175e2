#include "base/SecretText.h"

#include <string.h>

void SecretText::assign(const char* from, size_t length)
{
    if (length > text.capacity()) {
        // The larger buffer is made before the old one is wiped and freed,
        // so no copy of the secret stays behind in freed memory.
        std::string larger;
        larger.reserve(length);
        larger.assign(from, length);
        wipe();
        text.swap(larger);
        return;
    }
    // A shorter secret leaves nothing of the longer one behind it.
    wipeText(text);
    text.assign(from, length);
}

void wipeText(std::string& text)
{
    // The buffer holds capacity() characters and the terminating NUL.
    explicit_bzero(text.data(), text.capacity() + 1);
    text.clear();
}

void SecretText::wipe() { wipeText(text); }
