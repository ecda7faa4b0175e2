#include "base/SecretMask.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Words whose value is a secret: the drive security key forms and the key
// of a foreign-configuration import.
const char* const kSecretWords[] = {
    "securitykey", "oldsecuritykey", "passphrase", "key", "keyid",
};

// Words that may follow a secret word without being its value
// ("set securitykey keyid=...", "securitykey file=...", "securitykey useekms").
const char* const kFollowWords[] = {
    "file",
    "useekms",
};

bool sameWord(std::string_view a, const char* b)
{
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return i == a.size() && !b[i];
}

bool isSecretWord(std::string_view w)
{
    for (const char* s : kSecretWords)
        if (sameWord(w, s))
            return true;
    return false;
}

// A word that names something rather than carrying a value.
bool isKeyword(std::string_view w)
{
    std::string_view name = w.substr(0, w.find('='));
    if (isSecretWord(name))
        return true;
    for (const char* s : kFollowWords)
        if (sameWord(name, s))
            return true;
    return false;
}

struct Span {
    size_t begin;
    size_t end;
};

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The word or value starting at pos: up to the next blank outside quotes.
Span valueAt(std::string_view line, size_t pos)
{
    size_t end = pos;
    while (end < line.size() && !isBlank(line[end])) {
        if (line[end] == '"' || line[end] == '\'') {
            size_t close = line.find(line[end], end + 1);
            end = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            ++end;
        }
    }
    return {pos, end};
}

// Case-insensitive: whether the lower-case word starts at line[i].
bool wordAt(std::string_view line, size_t i, std::string_view word)
{
    if (line.size() - i < word.size())
        return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(line[i + k])) != word[k])
            return false;
    return true;
}

}  // namespace

bool mayHoldSecret(std::string_view line)
{
    // Every secret word holds one of these; the first letters are searched
    // for with memchr, which is much faster than a test of every character.
    struct Word {
        char first;
        std::string_view word;
    };
    static constexpr Word kWords[] = {{'k', "key"}, {'K', "key"}, {'p', "passphrase"}, {'P', "passphrase"}};
    for (const Word& w : kWords) {
        const char* at = line.data();
        const char* end = line.data() + line.size();
        while (at < end) {
            const void* hit = std::memchr(at, w.first, static_cast<size_t>(end - at));
            if (!hit)
                break;
            size_t i = static_cast<size_t>(static_cast<const char*>(hit) - line.data());
            if (wordAt(line, i, w.word))
                return true;
            at = static_cast<const char*>(hit) + 1;
        }
    }
    return false;
}

std::string maskSecrets(std::string_view line)
{
    if (!mayHoldSecret(line))
        return std::string(line);
    std::vector<Span> words;
    for (size_t i = 0; i < line.size();) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        Span w = valueAt(line, i);
        words.push_back(w);
        i = w.end;
    }
    auto text = [&](size_t k) { return line.substr(words[k].begin, words[k].end - words[k].begin); };

    std::vector<Span> secrets;
    // A value not yet seen: the secret word stood alone or ended in "=".
    bool expectValue = false;
    bool sawEquals = false;
    for (size_t k = 0; k < words.size(); ++k) {
        std::string_view w = text(k);
        if (expectValue) {
            if (w == "=" && !sawEquals) {
                sawEquals = true;
                continue;
            }
            expectValue = false;
            if (w[0] == '=' && !sawEquals) {
                if (w.size() > 1)
                    secrets.push_back(valueAt(line, words[k].begin + 1));
                continue;
            }
            if (sawEquals || !isKeyword(w)) {
                secrets.push_back(words[k]);
                continue;
            }
        }
        size_t eq = w.find('=');
        std::string_view name = w.substr(0, eq);
        if (!isSecretWord(name))
            continue;
        if (eq == std::string_view::npos) {
            expectValue = true;
            sawEquals = false;
        } else if (eq + 1 == w.size()) {
            expectValue = true;
            sawEquals = true;
        } else {
            secrets.push_back(valueAt(line, words[k].begin + eq + 1));
        }
    }

    std::string out;
    out.reserve(line.size());
    size_t at = 0;
    for (const Span& s : secrets) {
        if (s.begin < at)
            continue;
        out.append(line.substr(at, s.begin - at));
        out.append(kSecretMask);
        at = s.end;
    }
    out.append(line.substr(at));
    return out;
}
