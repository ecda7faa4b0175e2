// What one creation on new arrays holds until it ends: the request, its
// span lists and the level lists, released on every path.
#pragma once

#include "model/UnCfgdVdOnFreshPd.h"

struct FreshPdCreation {
    explicit FreshPdCreation(UnCfgdVdOnFreshPd*& request) : request(request) {}
    FreshPdCreation(const FreshPdCreation&) = delete;
    FreshPdCreation& operator=(const FreshPdCreation&) = delete;
    ~FreshPdCreation()
    {
        releaseSpans();
        delete supported;
        delete formable;
        delete request;
        request = nullptr;
    }
    // The span lists are the caller's; the request forgets them.
    void releaseSpans()
    {
        if (!spans)
            return;
        for (uint16_t i = 0; i < spans->getCount(); ++i)
            delete spans->get(i);
        delete spans;
        spans = nullptr;
        if (request)
            *request->getSpanPdLists() = nullptr;
    }

    UnCfgdVdOnFreshPd*& request;
    UnCfgdVdOnFreshPd::SpanLists* spans = nullptr;
    ArrayList<unsigned char>* supported = nullptr;
    ArrayList<unsigned char>* formable = nullptr;
};
