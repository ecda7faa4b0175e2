#include "cli/CpRegistry.h"

#include <string>

#include "base/CmdObject.h"
#include "base/CtMessage.h"
#include "cli/CpController.h"

CpTokenRegistry* CpTokenRegistry::getInstance()
{
    static CpTokenRegistry instance;
    return &instance;
}

void CpTokenRegistry::add(uint16_t commandId, const CpCreator& creator)
{
    if (commandId > kMaxCommandId)
        return;
    auto& slot = slots[commandId];
    if (slot.size() >= kCreatorsPerId)
        return;
    slot.push_back(creator);
}

CommandProcessor* CpTokenRegistry::create(CpController*, CmdObject* cmd)
{
    int id = cmd->getCommandId();
    if (id < 0 || id > kMaxCommandId)
        return nullptr;
    for (const auto& creator : slots[id])
        if (CommandProcessor* p = creator(0))
            return p;
    return nullptr;
}

CpSubTokenRegistry* CpSubTokenRegistry::getInstance()
{
    static CpSubTokenRegistry instance;
    return &instance;
}

void CpSubTokenRegistry::add(uint16_t subTokenId, const CpCreator& creator)
{
    if (subTokenId >= MAX_FIRST_OPTION_TOKENS) {
        std::string text = "TokenID " + std::to_string(subTokenId) + " exceeded MAX_FIRST_OPTION_TOKENS\n";
        printMessage(kPrintText, text.c_str());
        return;
    }
    auto& slot = slots[subTokenId];
    if (slot.size() >= kCreatorsPerId) {
        std::string text = "Count " + std::to_string(slot.size()) + " exceeded for token id " +
                           std::to_string(subTokenId) + "\n";
        printMessage(kPrintText, text.c_str());
        return;
    }
    slot.push_back(creator);
}

CommandProcessor* CpSubTokenRegistry::create(CpController* controller, CmdObject* cmd)
{
    int id = cmd->getSubTokenId();
    if (id >= MAX_FIRST_OPTION_TOKENS)
        return nullptr;
    unsigned short kind = static_cast<unsigned short>(controller->getKind());
    for (const auto& creator : slots[id])
        if (CommandProcessor* p = creator(kind))
            return p;
    return nullptr;
}

bool CpSubTokenRegistry::isEmpty(uint16_t subTokenId) const
{
    return subTokenId >= MAX_FIRST_OPTION_TOKENS || slots[subTokenId].empty();
}
