/*
 * Turns three capability flags into a 4 by 4 table of drive kinds, so that a mix check is a single
 * lookup. kindOf gives a drive's index into it, init fills it once, and reset must come before it
 * can be filled differently.
 */
#include "model/DriveMixMatrix.h"

#include "model/PhysicalDevice.h"
#include "records/mfi/ZrPdInfo.h"

void DriveMixMatrix::reset()
{
    hddSsd = ssdSasSata = hddSasSata = 0;
    for (auto& row : table)
        for (auto& cell : row)
            cell = 0;
    built = false;
}

int DriveMixMatrix::init(uint8_t hddSsdFlag, uint8_t ssdFlag, uint8_t hddFlag)
{
    if (built)
        return 0;
    hddSsd = hddSsdFlag;
    ssdSasSata = ssdFlag;
    hddSasSata = hddFlag;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Kinds 2 and 3 are the SSDs, so two kinds share a medium when both lie on the same
            // side of 2.
            bool iSsd = i >= 2;
            bool jSsd = j >= 2;
            if (i == j)
                table[i][j] = 1;
            else if (iSsd == jSsd)
                table[i][j] = (iSsd ? ssdSasSata : hddSasSata) != 0 ? 1 : 0;
            else
                table[i][j] = hddSsd == 1 ? 1 : 0;
        }
    built = true;
    return 0;
}

uint8_t DriveMixMatrix::isMixAllowed(uint8_t a, uint8_t b) const
{
    if (!built || a > 3 || b > 3)
        return 0;
    return table[a][b];
}

uint8_t DriveMixMatrix::kindOf(PhysicalDevice* pd)
{
    // Both presets are nonzero and not meant to match SAS, so silent queries give 2 + 1 = 3.
    uint8_t media = 255;
    uint8_t interfaceCode = 255;
    pd->getPhyDeviceType(&media);
    pd->getDeviceInterface(&interfaceCode);
    return static_cast<uint8_t>((media != 0 ? 2 : 0) + (interfaceCode != INTF_TYPE_SAS ? 1 : 0));
}
