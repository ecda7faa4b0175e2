// The two registries that decide which command processor runs a command: the
// root registry by command id, the sub-token registry by processor id and
// controller kind. Both hold creators only; registration objects fill them.
#pragma once

#include <cstdint>
#include <vector>

#include "base/ArrayList.h"
#include "base/CBFunctor.h"
#include "cli/CommandProcessor.h"

using CpCreator = CBFunctor1wRet<unsigned short, CommandProcessor*>;

class CpTokenRegistry {
public:
    static constexpr int kMaxCommandId = 960;
    static constexpr int kCreatorsPerId = 50;

    static CpTokenRegistry* getInstance();
    void add(uint16_t commandId, const CpCreator& creator);
    // Asks the creators with kind 0, whatever the controller's kind.
    CommandProcessor* create(CpController* controller, CmdObject* cmd);

private:
    std::vector<CpCreator> slots[kMaxCommandId + 1];
};

class CpSubTokenRegistry {
public:
    static constexpr int MAX_FIRST_OPTION_TOKENS = 255;
    static constexpr int kCreatorsPerId = 4;

    static CpSubTokenRegistry* getInstance();
    void add(uint16_t subTokenId, const CpCreator& creator);
    CommandProcessor* create(CpController* controller, CmdObject* cmd);
    bool isEmpty(uint16_t subTokenId) const;

private:
    std::vector<CpCreator> slots[MAX_FIRST_OPTION_TOKENS];
};

template <typename T>
class CpRegistration {
public:
    CpRegistration()
    {
        CpCreator creator(&T::create);
        CpTokenRegistry* registry = CpTokenRegistry::getInstance();
        ArrayList<unsigned short>* ids = T::getTokenIds();
        for (uint16_t i = 0; i < ids->getCount(); ++i)
            registry->add(ids->get(i), creator);
        delete ids;
    }
    virtual ~CpRegistration() = default;
};

template <typename T>
class CpSubRegistration {
public:
    CpSubRegistration()
    {
        CpCreator creator(&T::create);
        CpSubTokenRegistry* registry = CpSubTokenRegistry::getInstance();
        ArrayList<unsigned short>* ids = T::getSubTokenIds();
        for (uint16_t i = 0; i < ids->getCount(); ++i)
            registry->add(ids->get(i), creator);
        delete ids;
    }
    virtual ~CpSubRegistration() = default;
};

// The kind test every creator shares: a function-local list of served kinds.
template <typename T>
CommandProcessor* createForKinds(unsigned short kind, ArrayList<unsigned short>& served,
                                 std::initializer_list<unsigned short> kinds)
{
    if (served.getCount() == 0)
        for (unsigned short k : kinds)
            served.add(k);
    for (uint16_t i = 0; i < served.getCount(); ++i)
        if (served.get(i) == kind) {
            if constexpr (std::is_constructible_v<T, unsigned short>)
                return new T(kind);
            else
                return new T();
        }
    return nullptr;
}

template <typename Ids>
ArrayList<unsigned short>* makeIdList(const Ids& ids)
{
    auto* list = new ArrayList<unsigned short>(static_cast<uint16_t>(ids.size()));
    for (unsigned short id : ids)
        list->add(id);
    return list;
}

inline ArrayList<unsigned short>* makeIdList(std::initializer_list<unsigned short> ids)
{
    return makeIdList<std::initializer_list<unsigned short>>(ids);
}
