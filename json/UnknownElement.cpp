/*
 * Holds one value of a kind known only at run time, behind a pointer to a small typed holder. Each
 * question about the kind is answered by a visit: the holder calls the Visit overload for its
 * type, and a cast visitor notes the address only if that is the type asked for. Mutable access
 * converts the element in place, while read-only access leaves it alone and falls back to an empty
 * value. An empty pointer stands for null throughout, so each method has to allow for it.
 */
#include "json/UnknownElement.h"

#include <cstdio>
#include <utility>

#include "json/Array.h"
#include "json/Object.h"

namespace json {

namespace {

// Only the values count, not the display flags: a 5 flagged for hexadecimal equals a plain 5.
template <typename T>
bool sameValue(const TrivialType_T<T>& a, const TrivialType_T<T>& b)
{
    return a.Value() == b.Value();
}
// Containers and nulls of the same kind always compare equal.
bool sameValue(const Object&, const Object&) { return true; }
bool sameValue(const Array&, const Array&) { return true; }
bool sameValue(const Null&, const Null&) { return true; }

}  // namespace

// The typed holder. The type T alone decides which Visit overload is called, so a kind needs no
// stored tag.
template <typename T>
class UnknownElement::Imp_T : public UnknownElement::Imp {
public:
    explicit Imp_T(const T& value) : value(value) {}
    explicit Imp_T(T&& value) : value(std::move(value)) {}
    Imp* Clone() const override { return new Imp_T<T>(value); }
    bool Compare(const UnknownElement& other) const override
    {
        // The other element is asked for a T. A Signed 1 and an Unsigned 1 differ in kind, so the
        // cast finds nothing and they compare unequal.
        ConstCastVisitor_T<T> cast;
        other.Accept(cast);
        return cast.element && sameValue(value, *cast.element);
    }
    void Accept(ConstVisitor& visitor) const override { visitor.Visit(value); }
    void Accept(Visitor& visitor) override { visitor.Visit(value); }

private:
    T value;
};

// A null value holds no implementation: defaults and moved-from values are
// made and dropped without an allocation.
UnknownElement::UnknownElement() = default;
UnknownElement::UnknownElement(Imp* imp) : imp(imp) {}
UnknownElement::UnknownElement(const Object& object) : imp(new Imp_T<Object>(object)) {}
UnknownElement::UnknownElement(const Array& array) : imp(new Imp_T<Array>(array)) {}
UnknownElement::UnknownElement(const Signed& number) : imp(new Imp_T<Signed>(number)) {}
UnknownElement::UnknownElement(const Unsigned& number) : imp(new Imp_T<Unsigned>(number)) {}
UnknownElement::UnknownElement(const Boolean& boolean) : imp(new Imp_T<Boolean>(boolean)) {}
UnknownElement::UnknownElement(const String& string) : imp(new Imp_T<String>(string)) {}
UnknownElement::UnknownElement(const Null& null) : imp(new Imp_T<Null>(null)) {}
UnknownElement::UnknownElement(const UnknownElement& other) : imp(other.imp ? other.imp->Clone() : nullptr) {}
UnknownElement::UnknownElement(Object&& object) : imp(new Imp_T<Object>(std::move(object))) {}
UnknownElement::UnknownElement(Array&& array) : imp(new Imp_T<Array>(std::move(array))) {}
UnknownElement::UnknownElement(UnknownElement&& other) noexcept : imp(std::move(other.imp)) {}
UnknownElement::~UnknownElement() = default;

UnknownElement& UnknownElement::operator=(const UnknownElement& other)
{
    // Clone first: other may live inside the value being replaced.
    if (this != &other)
        imp.reset(other.imp ? other.imp->Clone() : nullptr);
    return *this;
}

UnknownElement& UnknownElement::operator=(UnknownElement&& other) noexcept
{
    // Take it first: other may live inside the value being replaced.
    if (this != &other) {
        std::unique_ptr<Imp> taken(std::move(other.imp));
        imp = std::move(taken);
    }
    return *this;
}

// On a mismatch the old value is destroyed, so references into it must not be used afterwards.
// Asking a null element for Null is a match and allocates nothing.
template <typename T>
T& UnknownElement::convertTo()
{
    CastVisitor_T<T> cast;
    Accept(cast);
    if (!cast.element) {
        imp.reset(new Imp_T<T>(T()));
        // The second visit is needed to get the address of the value inside the new holder, as the
        // first one left element null.
        Accept(cast);
    }
    return *cast.element;
}

// A null element counts as another kind too, so reading a String from a fresh element takes the
// fallback.
template <typename T>
const T& UnknownElement::castTo() const
{
    ConstCastVisitor_T<T> cast;
    Accept(cast);
    if (cast.element)
        return *cast.element;
    std::puts("\nBad Cast");
    // One static value per kind, so the returned reference stays valid after the call.
    static const T empty{};
    return empty;
}

UnknownElement::operator Object&() { return convertTo<Object>(); }
UnknownElement::operator Array&() { return convertTo<Array>(); }
UnknownElement::operator Signed&() { return convertTo<Signed>(); }
UnknownElement::operator Unsigned&() { return convertTo<Unsigned>(); }
UnknownElement::operator Boolean&() { return convertTo<Boolean>(); }
UnknownElement::operator String&() { return convertTo<String>(); }
UnknownElement::operator Null&() { return convertTo<Null>(); }

UnknownElement::operator const Object&() const { return castTo<Object>(); }
UnknownElement::operator const Array&() const { return castTo<Array>(); }
UnknownElement::operator const Signed&() const { return castTo<Signed>(); }
UnknownElement::operator const Unsigned&() const { return castTo<Unsigned>(); }
UnknownElement::operator const Boolean&() const { return castTo<Boolean>(); }
UnknownElement::operator const String&() const { return castTo<String>(); }
UnknownElement::operator const Null&() const { return castTo<Null>(); }

// Indexing a mutable element converts it first: using a name on a text element discards the text
// and leaves an object.
UnknownElement& UnknownElement::operator[](const std::string& name) { return convertTo<Object>()[name]; }
const UnknownElement& UnknownElement::operator[](const std::string& name) const
{
    return castTo<Object>()[name];
}
UnknownElement& UnknownElement::operator[](uint32_t index) { return convertTo<Array>()[index]; }
const UnknownElement& UnknownElement::operator[](uint32_t index) const { return castTo<Array>()[index]; }

void UnknownElement::Accept(ConstVisitor& visitor) const
{
    static const Null null;
    if (!imp) {
        visitor.Visit(null);
        return;
    }
    // A const unique_ptr still gives mutable access to what it points to; the const reference
    // keeps the held value read-only here.
    const Imp& held = *imp;
    held.Accept(visitor);
}

void UnknownElement::Accept(Visitor& visitor)
{
    // Null has no state: every null element may show the same one.
    static Null null;
    if (!imp) {
        visitor.Visit(null);
        return;
    }
    imp->Accept(visitor);
}

bool UnknownElement::operator==(const UnknownElement& other) const
{
    if (imp)
        return imp->Compare(other);
    // An element without a holder equals every null, including one that holds an explicit Null
    // value.
    ConstCastVisitor_T<Null> cast;
    other.Accept(cast);
    return cast.element != nullptr;
}

}  // namespace json
