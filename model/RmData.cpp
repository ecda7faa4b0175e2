/*
 * Keeps the controller pointer and its id, null without a controller.
 */
#include "model/RmData.h"

#include "transport/Controller.h"

RmData::RmData(Controller* controller)
    : controller(controller), controllerId(controller ? controller->getControllerId() : nullptr)
{
}
