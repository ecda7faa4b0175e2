#include "help/HelpRows.h"

#include <iterator>

#include "grammar/Tokens.h"

namespace {

using namespace cur;

#define HELP_USAGE(n, p, f, ...) constexpr unsigned tags##n[] = {__VA_ARGS__};
#define HELP_RECORD(n, p, f, u, name, ...) constexpr unsigned tags##n[] = {__VA_ARGS__};
#define HELP_NOTE(n, p, f, ...) constexpr unsigned tags##n[] = {__VA_ARGS__};
#include "help/HelpRows.def"
#undef HELP_USAGE
#undef HELP_RECORD
#undef HELP_NOTE

#define ROW_TAGS(n) tags##n, static_cast<uint8_t>(std::size(tags##n))
constexpr HelpRowData kRows[] = {
#define HELP_USAGE(n, p, f, ...) {n, p, f, -1, nullptr, ROW_TAGS(n)},
#define HELP_RECORD(n, p, f, u, name, ...) {n, p, f, u, name, ROW_TAGS(n)},
#define HELP_NOTE(n, p, f, ...) {n, p, f, -1, nullptr, ROW_TAGS(n)},
#include "help/HelpRows.def"
#undef HELP_USAGE
#undef HELP_RECORD
#undef HELP_NOTE
};
#undef ROW_TAGS

}  // namespace

std::span<const HelpRowData> helpRowData() { return kRows; }
