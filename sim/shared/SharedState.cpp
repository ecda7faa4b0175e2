#include "sim/shared/SharedState.h"

namespace sim {

SharedState& SharedState::instance()
{
    static SharedState shared;
    return shared;
}

}  // namespace sim
