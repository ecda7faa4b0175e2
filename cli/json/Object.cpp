/*
 * Keeps members in insertion order with unique names, except kLegacyMessage, which both operator[]
 * and Insert append again without looking for it. Look-ups scan from the front and give the first
 * match, or End() when there is none.
 */
#include "cli/json/Object.h"

#include <cstdio>

namespace json {

Object::iterator Object::Find(const std::string& name) const
{
    iterator it = Begin();
    for (; it != End(); ++it) {
        if (it->name == name)
            break;
    }
    return it;
}

Object::iterator Object::lastMember() const { return members.last(); }

// A missing name is appended, so even a read through this overload adds a member.
UnknownElement& Object::operator[](const std::string& name)
{
    if (name != kLegacyMessage) {
        iterator it = Find(name);
        if (it != End())
            return it->element;
    }
    members.pushBack(Member(name));
    return lastMember()->element;
}

const UnknownElement& Object::operator[](const std::string& name) const
{
    iterator it = Find(name);
    if (it != End())
        return it->element;
    std::puts("\nObject member not found");
    // Static, so that the returned reference outlives the call.
    static const UnknownElement null;
    return null;
}

Object::iterator Object::Insert(const Member& member) { return Insert(Member(member)); }

// The first value wins: a duplicate leaves the object unchanged and yields the existing member,
// whereas operator[] lets the caller overwrite it.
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
    return lastMember();
}

void Object::appendMembers(const Object& other)
{
    if (&other == this) {
        // Every name is taken, except the repeatable one: copy those first.
        Object copy(other);
        appendMembers(copy);
        return;
    }
    for (const Member& member : other)
        Insert(member);
}

}  // namespace json
