// What the seeded random walks of the simulators share: pseudo-random
// choices that are the same on every platform, the invariants a step broke,
// and the runs of a walk: fixed seeds, seeds and steps chosen by options, a
// failing walk cut down to its fewest steps and a report that replays it.
// A walk is a class with begin() (its topology afresh), next(Rng&) (the
// line of text of a next step) and take(step) (the step done, and what it
// broke); its options share a prefix ("ARCADM_SIM_WALK": _SEEDS, _STEPS,
// _SHRINK, _REPLAY, _ONLY).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace random_walk {

class Rng {
public:
    explicit Rng(uint64_t seed) : engine(seed) {}
    size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(engine() % n); }
    bool chance(unsigned percent) { return below(100) < percent; }
    template <typename T>
    const T& pick(const std::vector<T>& from)
    {
        return from[below(from.size())];
    }
    template <typename T>
    void shuffle(std::vector<T>* items)
    {
        for (size_t i = items->size(); i > 1; --i)
            std::swap((*items)[i - 1], (*items)[below(i)]);
    }

private:
    std::mt19937_64 engine;
};

struct Violation {
    std::string invariant;
    std::string what;
};

inline std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// The first few places where two documents differ.
inline void differences(const nlohmann::json& a, const nlohmann::json& b, const std::string& path,
                        std::vector<std::string>* out)
{
    if (out->size() >= 6 || a == b)
        return;
    if (a.is_object() && b.is_object()) {
        std::set<std::string> keys;
        for (auto it = a.begin(); it != a.end(); ++it)
            keys.insert(it.key());
        for (auto it = b.begin(); it != b.end(); ++it)
            keys.insert(it.key());
        for (const std::string& key : keys)
            differences(a.value(key, nlohmann::json()), b.value(key, nlohmann::json()), path + "/" + key,
                        out);
        return;
    }
    if (a.is_array() && b.is_array() && a.size() == b.size()) {
        for (size_t i = 0; i < a.size(); ++i)
            differences(a[i], b[i], path + "/" + std::to_string(i), out);
        return;
    }
    std::string before = a.dump();
    std::string after = b.dump();
    auto cut = [](std::string s) { return s.size() > 80 ? s.substr(0, 77) + "..." : s; };
    out->push_back(path + ": " + cut(before) + " -> " + cut(after));
}

// A walk's first failing step, what it broke, and the steps up to it.
struct Failure {
    int step;
    std::vector<Violation> broken;
    std::vector<std::string> steps;
};

// The invariants a walk stops at: all of them, or those named.
using Only = std::set<std::string>;

// Where a walk's options and its tests are found.
struct Options {
    // "ARCADM_SIM_WALK": _SEEDS, _STEPS, _SHRINK, _REPLAY, _ONLY.
    std::string prefix;
    // The test that replays a walk ("SimRandomWalk.Replay").
    std::string replayTest;

    const char* get(const char* name) const { return std::getenv((prefix + "_" + name).c_str()); }
};

inline std::string report(const Failure& f, const Options& options)
{
    std::string line;
    for (const std::string& s : f.steps)
        line += (line.empty() ? "" : "; ") + s;
    std::ostringstream out;
    out << "step " << f.step + 1 << " (" << f.steps[f.step] << ") breaks:\n";
    for (const Violation& v : f.broken)
        out << "  " << v.invariant << ": " << v.what << "\n";
    out << "steps:\n";
    for (size_t i = 0; i < f.steps.size(); ++i)
        out << "  " << i + 1 << ". " << f.steps[i] << "\n";
    out << "replay: " << options.prefix << "_REPLAY='" << line
        << "' build/tests/sim/sim_tests --gtest_filter='" << options.replayTest << "'\n";
    return out.str();
}

inline bool breaks(const std::vector<Violation>& found, const Only& only)
{
    return std::any_of(found.begin(), found.end(),
                       [&](const Violation& v) { return only.empty() || only.count(v.invariant) != 0; });
}

// Takes the steps in order until one breaks an invariant.
template <typename Walk>
std::optional<Failure> replay(Walk& walk, const std::vector<std::string>& steps, const Only& only)
{
    walk.begin();
    for (size_t i = 0; i < steps.size(); ++i) {
        std::vector<Violation> found = walk.take(steps[i]);
        if (breaks(found, only))
            return Failure{static_cast<int>(i), found,
                           std::vector<std::string>(steps.begin(), steps.begin() + static_cast<long>(i) + 1)};
    }
    return std::nullopt;
}

template <typename Walk>
std::optional<Failure> walkSeed(Walk& walk, uint64_t seed, int steps, const Only& only)
{
    Rng rng(seed);
    walk.begin();
    std::vector<std::string> taken;
    for (int i = 0; i < steps; ++i) {
        taken.push_back(walk.next(rng));
        std::vector<Violation> found = walk.take(taken.back());
        if (breaks(found, only))
            return Failure{i, found, taken};
    }
    return std::nullopt;
}

// The fewest steps of a failing walk that still break its invariant: drops
// runs of steps, halving their length, while the walk still fails.
template <typename Walk>
Failure shrink(Walk& walk, Failure failure, const Only& only)
{
    Only invariant = {failure.broken.front().invariant};
    for (const Violation& v : failure.broken)
        if (only.count(v.invariant) != 0) {
            invariant = {v.invariant};
            break;
        }
    for (size_t chunk = std::max<size_t>(failure.steps.size() / 2, 1); chunk >= 1;) {
        bool dropped = false;
        for (size_t at = 0; at + chunk <= failure.steps.size() - 1;) {
            std::vector<std::string> fewer = failure.steps;
            fewer.erase(fewer.begin() + static_cast<long>(at), fewer.begin() + static_cast<long>(at + chunk));
            if (std::optional<Failure> still = replay(walk, fewer, invariant)) {
                failure = *still;
                dropped = true;
            } else {
                at += chunk;
            }
        }
        if (!dropped) {
            if (chunk == 1)
                break;
            chunk /= 2;
        }
    }
    return failure;
}

inline std::vector<uint64_t> seedList(const char* text)
{
    std::vector<uint64_t> seeds;
    std::istringstream in(text ? text : "");
    for (std::string item; std::getline(in, item, ',');) {
        size_t dash = item.find('-');
        uint64_t first = std::strtoull(item.c_str(), nullptr, 10);
        uint64_t last =
            dash == std::string::npos ? first : std::strtoull(item.c_str() + dash + 1, nullptr, 10);
        for (uint64_t s = first; s <= last && !item.empty(); ++s)
            seeds.push_back(s);
    }
    return seeds;
}

// PREFIX_ONLY=rebuild,membership: the walks stop only at steps that break
// one of those invariants.
inline Only onlyChosen(const Options& options)
{
    Only only;
    const char* text = options.get("ONLY");
    std::istringstream in(text ? text : "");
    for (std::string name; std::getline(in, name, ',');)
        if (!name.empty())
            only.insert(name);
    return only;
}

// The seeds PREFIX_SEEDS names, PREFIX_STEPS steps each (else the given
// count), each failure cut down with PREFIX_SHRINK=1.
template <typename Walk>
void walkChosenSeeds(Walk& walk, const Options& options, int fixedSteps)
{
    std::vector<uint64_t> seeds = seedList(options.get("SEEDS"));
    if (seeds.empty())
        GTEST_SKIP() << options.prefix << "_SEEDS names no seeds";
    const char* stepsText = options.get("STEPS");
    int steps = stepsText ? std::atoi(stepsText) : fixedSteps;
    const char* shrinkText = options.get("SHRINK");
    bool cut = shrinkText && std::string(shrinkText) != "0";
    Only only = onlyChosen(options);
    for (uint64_t seed : seeds) {
        std::optional<Failure> failure = walkSeed(walk, seed, steps, only);
        if (!failure)
            continue;
        if (cut)
            failure = shrink(walk, *failure, only);
        ADD_FAILURE() << "seed " << seed << ": " << report(*failure, options);
    }
}

// The steps PREFIX_REPLAY names, separated by ';'.
template <typename Walk>
void replayChosen(Walk& walk, const Options& options)
{
    const char* line = options.get("REPLAY");
    if (!line)
        GTEST_SKIP() << options.prefix << "_REPLAY names no steps";
    std::vector<std::string> steps;
    std::istringstream in(line);
    for (std::string step; std::getline(in, step, ';');)
        if (!words(step).empty())
            steps.push_back(step.substr(step.find_first_not_of(' ')));
    if (std::optional<Failure> failure = replay(walk, steps, onlyChosen(options)))
        ADD_FAILURE() << report(*failure, options);
}

}  // namespace random_walk
