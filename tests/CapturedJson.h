// The captured standard output of a J run as its one JSON document. Output
// that is none fails the test showing what was printed, where a parse
// exception would say only where the text went wrong.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

template <typename Json = nlohmann::json>
Json capturedJson(const std::string& printed)
{
    Json document = Json::parse(printed, nullptr, false);
    if (document.is_discarded()) {
        ADD_FAILURE() << "standard output is not one JSON document:\n" << printed;
        return Json::object();
    }
    return document;
}
