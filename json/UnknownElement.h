// The holder of one document value of any kind. Copies are deep; a fresh
// element is null and turns into the kind a mutable accessor asks for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "json/TrivialType.h"
#include "json/Visitor.h"

namespace json {

class UnknownElement {
public:
    UnknownElement();
    UnknownElement(const Object& object);
    UnknownElement(const Array& array);
    UnknownElement(const Signed& number);
    UnknownElement(const Unsigned& number);
    UnknownElement(const Boolean& boolean);
    UnknownElement(const String& string);
    UnknownElement(const Null& null);
    UnknownElement(const UnknownElement& other);
    UnknownElement& operator=(const UnknownElement& other);
    // Moves take the value without copying it; the source is left null.
    UnknownElement(Object&& object);
    UnknownElement(Array&& array);
    UnknownElement(UnknownElement&& other) noexcept;
    UnknownElement& operator=(UnknownElement&& other) noexcept;
    ~UnknownElement();

    // Mutable views: an element of another kind is first replaced by an
    // empty value of the wanted kind.
    operator Object&();
    operator Array&();
    operator Signed&();
    operator Unsigned&();
    operator Boolean&();
    operator String&();
    operator Null&();

    // Read-only views: an element of another kind reports "Bad Cast" and
    // yields an empty value of the wanted kind.
    operator const Object&() const;
    operator const Array&() const;
    operator const Signed&() const;
    operator const Unsigned&() const;
    operator const Boolean&() const;
    operator const String&() const;
    operator const Null&() const;

    UnknownElement& operator[](const std::string& name);
    const UnknownElement& operator[](const std::string& name) const;
    UnknownElement& operator[](uint32_t index);
    const UnknownElement& operator[](uint32_t index) const;

    void Accept(ConstVisitor& visitor) const;
    void Accept(Visitor& visitor);

    bool operator==(const UnknownElement& other) const;

    class Imp {
    public:
        virtual ~Imp() = default;
        virtual Imp* Clone() const = 0;
        virtual bool Compare(const UnknownElement& other) const = 0;
        virtual void Accept(ConstVisitor& visitor) const = 0;
        virtual void Accept(Visitor& visitor) = 0;
    };
    template <typename T>
    class Imp_T;

    class CastVisitor : public Visitor {
    public:
        void Visit(Array&) override {}
        void Visit(Object&) override {}
        void Visit(Signed&) override {}
        void Visit(Unsigned&) override {}
        void Visit(String&) override {}
        void Visit(Boolean&) override {}
        void Visit(Null&) override {}
    };
    class ConstCastVisitor : public ConstVisitor {
    public:
        void Visit(const Array&) override {}
        void Visit(const Object&) override {}
        void Visit(const Signed&) override {}
        void Visit(const Unsigned&) override {}
        void Visit(const String&) override {}
        void Visit(const Boolean&) override {}
        void Visit(const Null&) override {}
    };

    // After an Accept, element is the typed view, or null for another kind.
    template <typename T>
    class CastVisitor_T : public CastVisitor {
    public:
        using CastVisitor::Visit;
        void Visit(T& value) override { element = &value; }
        T* element = nullptr;
    };
    template <typename T>
    class ConstCastVisitor_T : public ConstCastVisitor {
    public:
        using ConstCastVisitor::Visit;
        void Visit(const T& value) override { element = &value; }
        const T* element = nullptr;
    };

    // A value's cell text; kind 2 (numbers) makes a table column right-aligned.
    class toStringVisitor : public Visitor {
    public:
        void Visit(Array& array) override;
        void Visit(Object& object) override;
        void Visit(Signed& number) override;
        void Visit(Unsigned& number) override;
        void Visit(String& string) override;
        void Visit(Boolean& boolean) override;
        void Visit(Null& null) override;
        std::string text;
        int32_t kind = 0;
    };
    class const_toStringVisitor : public ConstVisitor {
    public:
        void Visit(const Array& array) override;
        void Visit(const Object& object) override;
        void Visit(const Signed& number) override;
        void Visit(const Unsigned& number) override;
        void Visit(const String& string) override;
        void Visit(const Boolean& boolean) override;
        void Visit(const Null& null) override;
        std::string text;
        int32_t kind = 0;
    };

private:
    explicit UnknownElement(Imp* imp);

    template <typename T>
    T& convertTo();
    template <typename T>
    const T& castTo() const;

    std::unique_ptr<Imp> imp;
};

// Kind codes of the string visitors.
constexpr int32_t kTextKind = 1;
constexpr int32_t kNumberKind = 2;

}  // namespace json
