// The status-object filler: the "Status Code", "Status" and "Description"
// members of a command's status block.
#pragma once

#include <string>

namespace json {
class Object;
}

class CtError {
public:
    static CtError* getInstance();
    virtual ~CtError() = default;

    // Adds "Status Code", "Status", "Description" and, when not empty,
    // "Object Information" to target. Returns 0.
    int fillStatus(int code, const std::string& description, const json::Object& objectInformation,
                   json::Object& target);
};
