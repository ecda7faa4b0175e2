#include "base/SecretMask.h"

#include <cctype>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

}  // namespace

bool mayHoldSecret(std::string_view line)
{
    // Every secret word holds "key" or "passphrase". Letters are folded to
    // lower case by their 0x20 bit, which makes no other byte one of them;
    // sixteen bytes at a time are searched for a 'k' or 'p'.
    const char* p = line.data();
    size_t n = line.size();
    auto candidate = [&](size_t i) {
        char c = static_cast<char>(p[i] | 0x20);
        if (c == 'k')
            return n - i >= 3 && (p[i + 1] | 0x20) == 'e' && (p[i + 2] | 0x20) == 'y';
        if (c != 'p' || n - i < 10)
            return false;
        static constexpr char kRest[] = "assphrase";
        for (size_t k = 0; k < sizeof kRest - 1; ++k)
            if ((p[i + 1 + k] | 0x20) != kRest[k])
                return false;
        return true;
    };
    size_t i = 0;
#ifdef __SSE2__
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i k = _mm_set1_epi8('k');
    const __m128i pp = _mm_set1_epi8('p');
    for (; i + 16 <= n; i += 16) {
        __m128i bytes = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), fold);
        unsigned hits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, k), _mm_cmpeq_epi8(bytes, pp))));
        for (; hits != 0; hits &= hits - 1)
            if (candidate(i + static_cast<size_t>(__builtin_ctz(hits))))
                return true;
    }
#endif
    for (; i < n; ++i)
        if (candidate(i))
            return true;
    return false;
}

std::vector<std::pair<size_t, size_t>> secretRanges(std::string_view line)
{
    std::vector<std::pair<size_t, size_t>> ranges;
    if (!mayHoldSecret(line))
        return ranges;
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

    for (const Span& s : secrets)
        if (ranges.empty() || s.begin >= ranges.back().second)
            ranges.emplace_back(s.begin, s.end);
    return ranges;
}

std::string maskSecrets(std::string_view line)
{
    std::vector<std::pair<size_t, size_t>> ranges = secretRanges(line);
    if (ranges.empty())
        return std::string(line);
    std::string out;
    out.reserve(line.size());
    size_t at = 0;
    for (const auto& [begin, end] : ranges) {
        out.append(line.substr(at, begin - at));
        out.append(kSecretMask);
        at = end;
    }
    out.append(line.substr(at));
    return out;
}
