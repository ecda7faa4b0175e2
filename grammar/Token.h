// One scanned token with its value. The scanner records every token it hands
// a parser; the parse driver returns that list and the command manager applies
// the global words of the line from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/ArrayList.h"

class TokenValue {
public:
    TokenValue() = default;
    virtual void hook() {}
    virtual std::string toString() const = 0;
    virtual ~TokenValue() = default;
};

// The value of a decimal number token (code 353).
class TokenValueInt : public TokenValue {
public:
    explicit TokenValueInt(int32_t v) : value(v) {}
    std::string toString() const override;
    int32_t getValue() const { return value; }

private:
    int32_t value;
};

// The text of every other token: a keyword as typed (without a legacy leading
// dash), a constant without its quotes, a range, a list.
class TokenValueStr : public TokenValue {
public:
    explicit TokenValueStr(std::string v) : value(std::move(v)) {}
    // The text may be a key typed on the line.
    ~TokenValueStr() override;
    std::string toString() const override { return value; }
    const std::string& getValue() const { return value; }

private:
    std::string value;
};

class Token {
public:
    // Takes ownership of the value, which may be null.
    Token(int type, TokenValue* value) : type(type), value(value) {}
    virtual ~Token() = default;

    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;

    int getType() const { return type; }
    TokenValue* getValue() const { return value.get(); }
    int isConsumed() const { return consumed; }
    void setConsumed(int c) { consumed = c; }

private:
    int32_t type;
    std::unique_ptr<TokenValue> value;
    int32_t consumed = 0;
};

using TokenList = ArrayList<Token*>;

// Deletes every token of the list, then the list; null does nothing.
void deleteTokenList(TokenList* list);
