// The legends under the HBA drive, PHY and lane tables.
#include "commands/hba/common/ITUtils.h"

std::string ITUtils::getPdLegend()
{
    return "EID-Enclosure Device ID|Slt-Slot No|DID-Device ID|DG-DriveGroup\n"
           "UGood-Unconfigured Good|UBad-Unconfigured Bad|Intf-Interface\n"
           "Med-Media Type|SED-Self Encryptive Drive|PI-Protection Info\n"
           "SeSz-Sector Size|Sp-Spun|U-Up|D-Down|T-Transition\n";
}

std::string ITUtils::getPhyLegend()
{
    return "PhyNo-Phy Number|HBASASADDR-HBA SAS ADDRESS|Enbl-Enable|APhy-Attached Phy Identifier\n"
           "AhDH-Attached Device Handle|AhDevAddr-Attached Enclosure Device Address\n"
           "SMPT-SMP Target|SMPI-SMP Initiator|STPT-STP Target|STPI-STP Initiator|SSPT-SSP Target\n"
           "SSPI-SSP Initiator|SEPDI-SEP Device|ATAPT-ATAP Target|DIRAD-Device Info Direct Attached\n"
           "DTYPE-Device Type|ABS-Access Status Device Blocked\n";
}

std::string ITUtils::getLaneLegend()
{
    return "LaneNo-Lane Number|LaneId-Lane Identifier||Enbl-Enable|Conn-Connector Index|Link-PCIE "
           "LinkNumber\n"
           "CurrSpeed-Current Speed|Wwid-WWID|SupSpeed-Supported Lane Speed|Device_Type-PCIE Device Type\n"
           "Attach_PhyID-Attached Phy Identifier|Attach_DevHndl-Attached Device Handle|Port-Physical Port\n"
           "DIRAD-Device Info Direct Attached|DTYPE-Device Type|ABS-Access Status Device Blocked\n";
}
