// Hides security keys, pass phrases and key ids in text bound for a log.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr const char* kSecretMask = "********";

// Replaces the value of every secret-carrying word, written "word=value",
// "word = value" or "word value" in any letter case, by kSecretMask.
std::string maskSecrets(std::string_view line);

// Where maskSecrets finds secret values in the line: [begin, end) ranges,
// in order.
std::vector<std::pair<size_t, size_t>> secretRanges(std::string_view line);

// Whether the line holds a word maskSecrets could hide ("key" or
// "passphrase" in any letter case); most log lines hold neither.
bool mayHoldSecret(std::string_view line);
