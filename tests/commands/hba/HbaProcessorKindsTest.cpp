// The HBA command processors: the controller kinds each one is made for and
// the sub-tokens it answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "commands/hba/controller/ITCtFlshCp.h"
#include "commands/hba/controller/ITCtLaneCp.h"
#include "commands/hba/controller/ITCtPhyCp.h"
#include "commands/hba/controller/ITDiagBuf.h"
#include "commands/hba/controller/ITGetImageCp.h"
#include "commands/hba/controller/ITRestartCp.h"
#include "commands/hba/controller/ITSwCtAlCp.h"
#include "commands/hba/controller/ITSwCtPrCp.h"
#include "commands/hba/drive/ITShwDrvCp.h"
#include "commands/hba/enclosure/ITShwEncCp.h"
#include "commands/hba/enclosure/ITStEncCp.h"
#include "commands/hba/events/ITSwEvtCp.h"

namespace {

// One table row for the test below: the static functions of a processor class and what they must
// answer. Plain function pointers let one loop check all classes without an instance; a new
// processor needs just another row. name serves the failure messages.
struct Processor {
    const char* name;
    CommandProcessor* (*create)(unsigned short);
    ArrayList<unsigned short>* (*subTokens)();
    std::vector<unsigned short> kinds;
    std::vector<unsigned short> ids;
};

TEST(HbaProcessorKinds, EachIsMadeForItsKindsAndAnswersItsSubToken)
{
    const Processor processors[] = {
        {"ITSwCtPrCp", ITSwCtPrCp::create, ITSwCtPrCp::getSubTokenIds, {15, 16}, {12}},
        {"ITShwDrvCp", ITShwDrvCp::create, ITShwDrvCp::getSubTokenIds, {15, 16}, {15}},
        {"ITSwCtAlCp", ITSwCtAlCp::create, ITSwCtAlCp::getSubTokenIds, {15, 16}, {47}},
        {"ITSwEvtCp", ITSwEvtCp::create, ITSwEvtCp::getSubTokenIds, {15}, {7}},
        {"ITCtFlshCp", ITCtFlshCp::create, ITCtFlshCp::getSubTokenIds, {15, 16}, {105}},
        {"ITCtPhyCp", ITCtPhyCp::create, ITCtPhyCp::getSubTokenIds, {15, 16}, {110}},
        {"ITCtLaneCp", ITCtLaneCp::create, ITCtLaneCp::getSubTokenIds, {15}, {111}},
        {"ITGetImageCp", ITGetImageCp::create, ITGetImageCp::getSubTokenIds, {15, 16}, {74}},
        {"ITRestartCp", ITRestartCp::create, ITRestartCp::getSubTokenIds, {15, 16}, {50}},
        {"ITDiagBuf", ITDiagBuf::create, ITDiagBuf::getSubTokenIds, {15, 16}, {115}},
        {"ITStEncCp", ITStEncCp::create, ITStEncCp::getSubTokenIds, {15, 16}, {104}},
        {"ITShwEncCp", ITShwEncCp::create, ITShwEncCp::getSubTokenIds, {15, 16}, {25}},
    };
    for (const Processor& p : processors) {
        SCOPED_TRACE(p.name);
        // Kinds 7 and 17 stand in no row's list, so every processor must refuse them; 15 and 16
        // separate the classes made for both from those made for 15 alone.
        for (unsigned short kind : {7, 15, 16, 17}) {
            // create hands over a new object or null for a kind it refuses. The unique_ptr deletes
            // the object and accepts the null, and the comparison below fails for a wrong refusal
            // as well as for a wrong acceptance.
            std::unique_ptr<CommandProcessor> made(p.create(kind));
            const bool accepted = std::find(p.kinds.begin(), p.kinds.end(), kind) != p.kinds.end();
            EXPECT_EQ(made != nullptr, accepted) << kind;
        }
        // The caller owns the returned list too. It is copied into a vector so that the comparison
        // covers count, order and values at once.
        std::unique_ptr<ArrayList<unsigned short>> ids(p.subTokens());
        std::vector<unsigned short> got;
        for (uint16_t i = 0; i < ids->size(); ++i)
            got.push_back(ids->get(i));
        EXPECT_EQ(got, p.ids);
    }
}

}  // namespace
