// Double dispatch over the seven kinds of document value: a mutable and a
// read-only visitor interface.
#pragma once

#include "json/TrivialType.h"

namespace json {

class Object;
class Array;

class Visitor {
public:
    virtual ~Visitor() = default;
    virtual void Visit(Array& array) = 0;
    virtual void Visit(Object& object) = 0;
    virtual void Visit(Signed& number) = 0;
    virtual void Visit(Unsigned& number) = 0;
    virtual void Visit(String& string) = 0;
    virtual void Visit(Boolean& boolean) = 0;
    virtual void Visit(Null& null) = 0;
};

class ConstVisitor {
public:
    virtual ~ConstVisitor() = default;
    virtual void Visit(const Array& array) = 0;
    virtual void Visit(const Object& object) = 0;
    virtual void Visit(const Signed& number) = 0;
    virtual void Visit(const Unsigned& number) = 0;
    virtual void Visit(const String& string) = 0;
    virtual void Visit(const Boolean& boolean) = 0;
    virtual void Visit(const Null& null) = 0;
};

}  // namespace json
