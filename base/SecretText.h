// A text that holds a secret (a security key, pass phrase or key id): every
// buffer it used is wiped before it is given back, when it grows and when
// it ends, with a wipe the compiler cannot drop.
#pragma once

#include <cstddef>
#include <string>

// Wipes the whole buffer of a text that may have held a secret and empties
// it: the copies a secret passes through on its way from the command line.
void wipeText(std::string& text);

class SecretText {
public:
    SecretText() = default;
    ~SecretText() { wipe(); }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    void assign(const char* text, size_t length);
    void assign(const std::string& text) { assign(text.data(), text.size()); }
    void assign(const SecretText& other) { assign(other.text.data(), other.text.size()); }
    // Empties the text and wipes its buffer.
    void wipe();

    bool empty() const { return text.empty(); }
    size_t size() const { return text.size(); }
    const char* c_str() const { return text.c_str(); }
    const std::string& str() const { return text; }

private:
    std::string text;
};
