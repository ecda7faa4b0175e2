// An ordered set of named document values. Names are unique, except that
// "Legacy Message" may repeat: each assignment through it adds a line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/LinkedList.h"
#include "json/UnknownElement.h"

namespace json {

// Member names the writers interpret.
inline constexpr const char* kLegacyMessage = "Legacy Message";
inline constexpr const char* kBeginTable = "Begin Table";
inline constexpr const char* kEndTable = "End Table";
inline constexpr const char* kObjectInformation = "Object Information";
inline constexpr const char* kCommandStatus = "Command Status";
inline constexpr const char* kResponseData = "Response Data";

class Object {
public:
    struct Member {
        Member(std::string name = std::string(), UnknownElement element = UnknownElement())
            : name(std::move(name)), element(std::move(element))
        {
        }
        bool operator==(const Member& other) const { return name == other.name && element == other.element; }

        std::string name;
        UnknownElement element;
    };

    using iterator = LinkedList<Member>::Iterator;

    Object() = default;
    // A copy rebuilds its own name index when it needs one; a move takes it.
    Object(const Object& other) : members(other.members), nameBits(other.nameBits) {}
    Object(Object&& other) noexcept;
    Object& operator=(const Object& other);
    Object& operator=(Object&& other) noexcept;
    ~Object() = default;

    iterator Begin() const { return members.begin(); }
    iterator End() const { return members.end(); }
    iterator begin() const { return Begin(); }
    iterator end() const { return End(); }
    bool Empty() const { return members.isEmpty(); }
    uint32_t Size() const { return members.size(); }

    // First member of that name (case-sensitive), or End.
    iterator Find(const std::string& name) const;

    // The member's value, created as null at the end when missing.
    UnknownElement& operator[](const std::string& name);
    // Reports "Object member not found" and yields null when missing.
    const UnknownElement& operator[](const std::string& name) const;

    // Appends a copy unless the name is taken; then reports "Object member
    // already exists" and returns the existing member.
    iterator Insert(const Member& member);
    iterator Insert(Member&& member);
    void appendMembers(const Object& other);
    // The writers drop a name's trailing column mark in the document itself;
    // this keeps the name index right when they do.
    void renameMember(iterator it, std::string name) const;
    void Clear()
    {
        members.clear();
        index.reset();
        nameBits = 0;
    }

private:
    iterator lastMember() const;
    void noteAdded();

    LinkedList<Member> members;
    // The first member of each name, made once the object is large: a
    // response with a section per drive would otherwise be searched whole
    // for every section added. Names change only through renameMember.
    mutable std::unique_ptr<std::unordered_map<std::string, iterator>> index;
    // One bit per name ever added (a hash of it): a name whose bit is clear
    // is not here, so most names added to a small object are not searched
    // for. A renamed member keeps its old bit too.
    mutable uint64_t nameBits = 0;
};

}  // namespace json
