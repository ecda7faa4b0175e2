/*
 * Keeps members in insertion order in a linked list and answers name lookups in stages: a 64-bit
 * mask rules out names never added, then small objects are walked and large ones use a hash index.
 * Adding a member searches for its name first, then records the new one in the mask and in the
 * index if there is one. The index holds iterators into the list, so code that replaces the list
 * or a name must also move or drop the index.
 */
#include "json/Object.h"

#include <cstdio>
#include <utility>

namespace json {

namespace {

// Below this many members a search is cheaper than keeping an index: the
// name bits spare most searches, and an index costs an allocation and a
// name copy per member.
constexpr uint32_t kIndexedFrom = 64;

// Mixes the length with the first, middle and last characters; the hash's top six bits pick one of
// 64 bits. "abcd" and "aXcd" agree in all four and share a bit, so a set bit only means the name
// may be present.
uint64_t nameBit(const std::string& name)
{
    if (name.empty())
        return 1;
    uint64_t h = name.size() * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<unsigned char>(name.front()) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<unsigned char>(name.back()) * 0x165667B19E3779F9ull;
    h ^= static_cast<unsigned char>(name[name.size() / 2]) * 0x27D4EB2F165667C5ull;
    return uint64_t{1} << (h >> 58);
}

}  // namespace

Object::Object(Object&& other) noexcept
    : members(std::move(other.members)), index(std::move(other.index)), nameBits(other.nameBits)
{
    other.nameBits = 0;
}

Object& Object::operator=(const Object& other)
{
    if (this != &other) {
        members = other.members;
        // The old index refers to the replaced members; Find() builds a new one on demand.
        index.reset();
        nameBits = other.nameBits;
    }
    return *this;
}

Object& Object::operator=(Object&& other) noexcept
{
    // Taken first: other may live inside one of the members being replaced.
    if (this != &other) {
        auto taken = std::move(other.index);
        uint64_t bits = other.nameBits;
        other.nameBits = 0;
        members = std::move(other.members);
        index = std::move(taken);
        nameBits = bits;
    }
    return *this;
}

void Object::noteAdded()
{
    nameBits |= nameBit(lastMember()->name);
    // try_emplace keeps an existing entry, so a repeated kLegacyMessage still maps to its first
    // member.
    if (index)
        index->try_emplace(lastMember()->name, lastMember());
}

Object::iterator Object::Find(const std::string& name) const
{
    if ((nameBits & nameBit(name)) == 0)
        return End();
    // An object of 63 members is walked; at 64 the first lookup to pass the mask builds the index.
    if (Size() >= kIndexedFrom) {
        if (!index) {
            index = std::make_unique<std::unordered_map<std::string, iterator>>();
            for (iterator it = Begin(); it != End(); ++it)
                index->try_emplace(it->name, it);
        }
        auto found = index->find(name);
        return found == index->end() ? End() : found->second;
    }
    iterator it = Begin();
    for (; it != End(); ++it) {
        if (it->name == name)
            break;
    }
    return it;
}

Object::iterator Object::lastMember() const { return members.last(); }

UnknownElement& Object::operator[](const std::string& name)
{
    // kLegacyMessage skips the search, so each access by that name appends another member.
    if (name != kLegacyMessage) {
        iterator it = Find(name);
        if (it != End())
            return it->element;
    }
    members.pushBack(Member(name));
    noteAdded();
    return lastMember()->element;
}

const UnknownElement& Object::operator[](const std::string& name) const
{
    iterator it = Find(name);
    if (it != End())
        return it->element;
    std::puts("\nObject member not found");
    static const UnknownElement null;
    return null;
}

Object::iterator Object::Insert(const Member& member) { return Insert(Member(member)); }

Object::iterator Object::Insert(Member&& member)
{
    if (member.name != kLegacyMessage) {
        iterator it = Find(member.name);
        if (it != End()) {
            std::puts("\nObject member already exists");
            return it;
        }
    }
    members.pushBack(std::move(member));
    noteAdded();
    return lastMember();
}

void Object::renameMember(iterator it, std::string name) const
{
    if (it == End())
        return;
    it->name = std::move(name);
    nameBits |= nameBit(it->name);
    // The index still has the old name as its key; the next lookup that needs an index rebuilds it
    // from the current names.
    index.reset();
}

void Object::appendMembers(const Object& other)
{
    if (&other == this) {
        // Every name is taken, except the repeatable one: copy those first.
        Object copy(other);
        appendMembers(copy);
        return;
    }
    // A name already taken keeps its present value and is reported by Insert(); kLegacyMessage
    // members are all appended.
    for (const Member& member : other)
        Insert(member);
}

}  // namespace json
