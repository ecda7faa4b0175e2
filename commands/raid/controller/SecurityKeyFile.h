// The security-key file: one "NAME VALUE" pair a line (SECURITYKEY,
// OLDSECURITYKEY, PASSPHRASE, KEYID, VOLATILEKEY), "#" opening a comment at
// a line's start or after white space. A line of a third word, or too long
// to be read whole, refuses the file, so that no key is ever set to part of
// what a line holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/SecretText.h"

// The secrets of one security-key command.
struct SecurityKeys {
    SecretText key;
    SecretText oldKey;
    SecretText passPhrase;
    SecretText keyId;
};

enum class KeyFileResult {
    kOk,
    kNotFound,             // "source file not found"
    kInvalidInput,         // "invalid input"
    kVolatileUnsupported,  // "VolatileKey is not supported"
    kInvalidOptions,       // "invalid options present in the file"
};

// The longest line a key file may hold, its line end not counted.
constexpr size_t kKeyFileLineMax = 253;

// Sets the keys the text names (a later line over an earlier one), the
// volatile flag from VOLATILEKEY where the controller supports volatile
// keys, and checks the names the command may take: compare takes the key
// alone; set takes any with the key, else none or the key id alone.
KeyFileResult parseKeyFile(const char* text, size_t length, bool compare, bool volatileSupported,
                           SecurityKeys& keys, uint8_t* volatileFlag);
// Reads the file into a buffer that is wiped afterwards and parses it.
KeyFileResult readKeyFile(const char* path, bool compare, bool volatileSupported, SecurityKeys& keys,
                          uint8_t* volatileFlag);
const char* keyFileMessage(KeyFileResult result);
