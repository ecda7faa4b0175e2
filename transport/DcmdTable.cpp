#include "transport/DcmdTable.h"

#include <algorithm>
#include <iterator>

#include "records/hostlink/HlRecords.h"
#include "records/mfi/ZrAec.h"
#include "records/mfi/ZrAutoConfig.h"
#include "records/mfi/ZrBbu.h"
#include "records/mfi/ZrBiosData.h"
#include "records/mfi/ZrCacheData.h"
#include "records/mfi/ZrCfgAllowedOps.h"
#include "records/mfi/ZrConfig.h"
#include "records/mfi/ZrCtlrProp.h"
#include "records/mfi/ZrCtrlInfo.h"
#include "records/mfi/ZrCtrlPower.h"
#include "records/mfi/ZrCtrlRequests.h"
#include "records/mfi/ZrCtrlTime.h"
#include "records/mfi/ZrDiagnostics.h"
#include "records/mfi/ZrDpm.h"
#include "records/mfi/ZrDriverRequests.h"
#include "records/mfi/ZrEnclList.h"
#include "records/mfi/ZrEvent.h"
#include "records/mfi/ZrFlashImage.h"
#include "records/mfi/ZrFwDownload.h"
#include "records/mfi/ZrHa.h"
#include "records/mfi/ZrImageComponents.h"
#include "records/mfi/ZrLdInfo.h"
#include "records/mfi/ZrLdRequests.h"
#include "records/mfi/ZrLdViews.h"
#include "records/mfi/ZrLinkConfig.h"
#include "records/mfi/ZrLists.h"
#include "records/mfi/ZrLockKey.h"
#include "records/mfi/ZrMfcData.h"
#include "records/mfi/ZrNvmeErrors.h"
#include "records/mfi/ZrOob.h"
#include "records/mfi/ZrPdCarrier.h"
#include "records/mfi/ZrPdInfo.h"
#include "records/mfi/ZrPdRequests.h"
#include "records/mfi/ZrPersonality.h"
#include "records/mfi/ZrPlatformSecurity.h"
#include "records/mfi/ZrSasConfigPage.h"
#include "records/mfi/ZrSasMux.h"
#include "records/mfi/ZrSasTopology.h"
#include "records/mfi/ZrSchedules.h"
#include "records/mfi/ZrSnapDump.h"
#include "records/mfi/ZrSpanList.h"
#include "records/mfi/ZrTtyLog.h"

namespace {

// Short names keep the rows of the tables readable.
constexpr uint8_t kNone = HL_DIR_NONE;
constexpr uint8_t kWrite = HL_DIR_WRITE;
constexpr uint8_t kRead = HL_DIR_READ;
constexpr uint8_t kBoth = HL_DIR_BOTH;

// In opcode order, so a lookup can bisect.
constexpr DcmdRule kDcmdRules[] = {
    {ZR_DCMD_CTRL_GET_INFO, sizeof(ZR_CTRL_INFO), kFixed, kRead},
    {ZR_DCMD_CTRL_GET_PROPERTIES, sizeof(ZR_CTLR_PROP), kDefault, kRead},
    {ZR_DCMD_CTRL_SET_PROPERTIES, sizeof(ZR_CTLR_PROP), kDefault, kWrite},
    {ZR_DCMD_CTRL_ALARM_GET, 1, kFixed, kRead},
    {ZR_DCMD_CTRL_ALARM_ENABLE, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_ALARM_DISABLE, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_ALARM_SILENCE, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_ALARM_OP_05, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_EVENT_GET_INFO, sizeof(ZR_EVT_LOG_INFO), kFixed, kRead},
    {ZR_DCMD_CTRL_EVENT_CLEAR, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_EVENT_GET, 20, kDefault, kRead},
    {ZR_DCMD_CTRL_EVENT_COUNT, 4, kFixed, kRead},
    {ZR_DCMD_CTRL_EVENT_OP_05, 256, kFixed, kRead},
    {ZR_DCMD_CTRL_SHUTDOWN, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_PR_STATUS_GET, sizeof(ZR_SCHED_STATUS), kFixed, kRead},
    {ZR_DCMD_CTRL_PR_PROPERTIES_GET, sizeof(ZR_PR_PROPERTIES), kDefault, kRead},
    {ZR_DCMD_CTRL_PR_PROPERTIES_SET, sizeof(ZR_PR_PROPERTIES), kDefault, kWrite},
    {ZR_DCMD_CTRL_PR_START, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_PR_STOP, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_PR_SUSPEND_RESUME, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_TIME_GET, sizeof(ZR_CTRL_TIME), kFixed, kRead},
    {ZR_DCMD_CTRL_TIME_SET, sizeof(ZR_CTRL_TIME), kFixed, kWrite},
    {ZR_DCMD_CTRL_GET_TIME_SECS, 4, kFixed, kRead},
    {ZR_DCMD_CTRL_SET_TIME_SECS, 4, kFixed, kWrite},
    {ZR_DCMD_CTRL_TTY_DELETE, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_TTY_READ, sizeof(ZR_TTY_LOG_CHUNK), kDefault, kRead},
    {ZR_DCMD_CTRL_TTY_HISTORY_GET, 1, kFixed, kRead},
    {ZR_DCMD_CTRL_TTY_HISTORY_OFF, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_TTY_HISTORY_ON, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_TTY_HISTORY_OFF_THIS_BOOT, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_OP_0B01, 1024, kDefault, kRead},
    {ZR_DCMD_CTRL_BIOS_DATA_GET, sizeof(ZR_BIOS_DATA), kFixed, kRead},
    {ZR_DCMD_CTRL_BIOS_DATA_SET, sizeof(ZR_BIOS_DATA), kFixed, kWrite},
    {ZR_DCMD_CTRL_OP_0C03, 1032, kFixed, kRead},
    {ZR_DCMD_CTRL_OP_0C04, 4, kFixed, kWrite},
    {ZR_DCMD_CTRL_PCI_SLOT_GET, 64, kDefault, kRead},
    {ZR_DCMD_CTRL_FACTORY_DEFAULTS, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_MFC_OP_0100, 8, kFixed, kRead},
    {ZR_DCMD_CTRL_MFC_OP_0101, 8, kFixed, kRead},
    {ZR_DCMD_CTRL_MFC_OP_0103, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_MFC_DATA_GET, sizeof(ZR_MFC_DATA), kFixed, kRead},
    {ZR_DCMD_CTRL_MFC_DATA_SET, kCallersLength, kFixed, kWrite},
    {ZR_DCMD_CTRL_MFC_OP_0203, 80, kFixed, kRead},
    {ZR_DCMD_CTRL_MFC_SAS_ADDRESS_SET, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_MFC_BOARD_INFO_GET, sizeof(ZR_MFC_BOARD_INFO), kFixed, kRead},
    {ZR_DCMD_MFC_MFG_2_GET, sizeof(ZR_MFC_MFG_2), kFixed, kRead},
    {ZR_DCMD_CTRL_MFC_VPD_GET, 0, kDefault, kRead},
    {ZR_DCMD_CTRL_MFC_OP_0385, 0, kDefault, kWrite},
    {ZR_DCMD_CTRL_OEM_GET, ZR_OEM_ANSWER_SIZE, kFixed, kRead},
    {ZR_DCMD_MFC_GG_EEPROM_READ, 0, kDefault, kRead},
    {ZR_DCMD_MFC_GG_VPD_WRITE, 0, kDefault, kWrite},
    {ZR_DCMD_CTRL_FLASH_FW_OPEN, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_FLASH_FW_DOWNLOAD, 0, kDefault, kWrite},
    {ZR_DCMD_CTRL_FLASH_FW_FLASH, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_FLASH_FW_CLOSE, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_IMAGE_COMPONENTS_GET, sizeof(ZR_IMAGE_COMPONENT_LIST), kDefault, kRead},
    {ZR_DCMD_CTRL_FLASH_ERASE, 24, kDefault, kBoth},
    {ZR_DCMD_CTRL_FLASH_OP_08, 0, kDefault, kRead},
    {ZR_DCMD_CTRL_CACHE_FLUSH, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_SSC_FLUSH_STATUS, sizeof(ZR_SSC_FLUSH_STATUS), kFixed, kRead},
    {ZR_DCMD_CTRL_SELF_DIAG, 204800, kDefault, kRead},
    {ZR_DCMD_CTRL_BBU_TEST, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_MEM_SCRUB_PATTERNS_GET, 72, kDefault, kRead},
    {ZR_DCMD_CTRL_MEM_SCRUB_PATTERN_SET, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_FW_OFFLINE_MODE, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_FW_DOWNLOAD_PREPARE, sizeof(ZR_FW_DOWNLOAD_PARAMS), kFixed, kWrite},
    {ZR_DCMD_CTRL_FW_DOWNLOAD_STATUS, sizeof(ZR_FW_DOWNLOAD_STATUS), kFixed, kRead},
    {ZR_DCMD_CTRL_CC_STATUS_GET, sizeof(ZR_SCHED_STATUS), kFixed, kRead},
    {ZR_DCMD_CTRL_CC_SCHEDULE_GET, sizeof(ZR_CC_SCHEDULE), kDefault, kRead},
    {ZR_DCMD_CTRL_CC_SCHEDULE_SET, sizeof(ZR_CC_SCHEDULE), kDefault, kWrite},
    {ZR_DCMD_CTRL_LOCK_KEY_CREATE, sizeof(ZR_LOCK_KEY_CREATE), kFixed, kWrite},
    {ZR_DCMD_CTRL_LOCK_KEY_SUGGEST, 256, kFixed, kRead},
    {ZR_DCMD_CTRL_LOCK_KEY_KEYID_GET, 256, kFixed, kRead},
    {ZR_DCMD_CTRL_LOCK_KEY_KEYID_SET, 256, kFixed, kWrite},
    {ZR_DCMD_CTRL_LOCK_KEY_VERIFY, sizeof(ZR_LOCK_KEY), kFixed, kWrite},
    {ZR_DCMD_CTRL_LOCK_KEY_REKEY, sizeof(ZR_LOCK_KEY), kFixed, kWrite},
    {ZR_DCMD_CTRL_LOCK_KEY_FROM_ESCROW, sizeof(ZR_LOCK_KEY), kFixed, kWrite},
    {ZR_DCMD_CTRL_LOCK_KEY_DESTROY, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_OP_1701, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_OP_1702, 0, kDefault, kRead},
    {ZR_DCMD_CTRL_POWER_GET, sizeof(ZR_CTRL_POWER), kDefault, kRead},
    {ZR_DCMD_CTRL_OP_1704, 65544, kDefault, kRead},
    {ZR_DCMD_CTRL_OP_1705, 4, kDefault, kRead},
    {ZR_DCMD_CTRL_OP_1706, 8472, kDefault, kRead},
    {ZR_DCMD_CTRL_AEC_CONTROL, kCallersLength, kFixed, kNone},
    {ZR_DCMD_CTRL_AEC_DATA_GET, 32768, kDefault, kRead},
    {ZR_DCMD_CTRL_AEC_SETTINGS_GET, 40, kDefault, kRead},
    {ZR_DCMD_CTRL_DOWNGRADE, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_IOV_INFO_GET, 32, kFixed, kRead},
    {ZR_DCMD_CTRL_OP_1903, kCallersLength, kFixed, kRead},
    {ZR_DCMD_CTRL_FW_DEBUG, sizeof(ZR_FW_DEBUG), kDefault, kWrite},
    {ZR_DCMD_CTRL_HA_MODE_GET, 1, kDefault, kRead},
    {ZR_DCMD_CTRL_HA_MODE_SET, 1, kDefault, kNone},
    {ZR_DCMD_CTRL_MAINTENANCE_MODE_SET, 1, kDefault, kNone},
    {ZR_DCMD_CTRL_PERSONALITY_GET, sizeof(ZR_PERSONALITY_INFO), kFixed, kRead},
    {ZR_DCMD_CTRL_PERSONALITY_SET, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_PERSONALITY_SETTINGS_GET, 80, kDefault, kRead},
    {ZR_DCMD_CTRL_OP_1F02, kCallersLength, kFixed, kRead},
    {ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_GET, sizeof(ZR_SNAPDUMP_PROPERTIES), kDefault, kRead},
    {ZR_DCMD_CTRL_SNAPDUMP_PROPERTIES_SET, sizeof(ZR_SNAPDUMP_PROPERTIES), kDefault, kWrite},
    {ZR_DCMD_CTRL_SNAPDUMP_GET, 16, kDefault, kRead},
    {ZR_DCMD_CTRL_SNAPDUMP_CLEAR, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_SNAPDUMP_TRIGGER, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_PSEC_CSR, sizeof(ZR_CTRL_PSEC_CSR_REQ_RES), kDefault, kBoth},
    {ZR_DCMD_CTRL_PSEC_CERT_CHAIN, sizeof(ZR_CTRL_PSEC_CER_CHAIN_REQ), kDefault, kWrite},
    {ZR_DCMD_CTRL_PSEC_SLOT_MGMT, sizeof(ZR_CTRL_PSEC_SLOT_MGMT_REQ), kDefault, kWrite},
    {ZR_DCMD_CTRL_PSEC_PAGE, sizeof(ZR_SAS_CONFIG_PAGE), kDefault, kBoth},
    {ZR_DCMD_PD_TASK_MGMT, 0, kFixed, kNone},
    {ZR_DCMD_PD_OP_00E101, 0, kFixed, kNone},
    {ZR_DCMD_PD_GET_LIST, kZrPdListFirstPassSize, kDefault, kRead},
    {ZR_DCMD_PD_GET_SYSTEM_LIST, 32, kDefault, kRead},
    {ZR_DCMD_PD_GET_INFO, sizeof(_ZR_PD_INFO), kFixed, kRead},
    {ZR_DCMD_PD_GET_SMART_INFO, sizeof(ZR_PD_DFF_INFO), kFixed, kRead},
    {ZR_DCMD_PD_ERROR_STATS, 0, kDefault, kRead},
    {ZR_DCMD_PD_GET_CARRIER_DATA, sizeof(ZR_PD_CARRIER_DATA), kFixed, kRead},
    {ZR_DCMD_PD_INFO_CONTROL, 0, kFixed, kNone},
    {ZR_DCMD_PD_STATE_SET, 0, kFixed, kNone},
    {ZR_DCMD_PD_REBUILD_START, 0, kFixed, kNone},
    {ZR_DCMD_PD_REBUILD_ABORT, 0, kFixed, kNone},
    {ZR_DCMD_PD_CLEAR_START, 0, kFixed, kNone},
    {ZR_DCMD_PD_CLEAR_ABORT, 0, kFixed, kNone},
    {ZR_DCMD_PD_GET_PROGRESS, sizeof(ZR_PD_PROGRESS), kFixed, kRead},
    {ZR_DCMD_PD_LOCATE_START, 0, kFixed, kNone},
    {ZR_DCMD_PD_LOCATE_STOP, 0, kFixed, kNone},
    {ZR_DCMD_PD_MISSING_MARK, 0, kFixed, kNone},
    {ZR_DCMD_PD_MISSING_REPLACE, 0, kFixed, kNone},
    {ZR_DCMD_PD_REMOVAL_PREPARE, 0, kFixed, kNone},
    {ZR_DCMD_PD_REMOVAL_UNDO, 0, kFixed, kNone},
    {ZR_DCMD_PD_GET_ALLOWED_OPS, 4, kFixed, kRead},
    {ZR_DCMD_PD_COPYBACK_START, 0, kFixed, kNone},
    {ZR_DCMD_PD_COPYBACK_ABORT, 0, kFixed, kNone},
    {ZR_DCMD_PD_RECOVER_LOCKED, 0, kFixed, kNone},
    {ZR_DCMD_PD_REPROVISION, 0, kFixed, kNone},
    {ZR_DCMD_PD_SECURE_JBOD, 0, kFixed, kNone},
    {ZR_DCMD_PD_OP_0D01, 32, kDefault, kRead},
    {ZR_DCMD_PD_SPIN_UP, 32, kDefault, kBoth},
    {ZR_DCMD_PD_REBUILD_SUSPEND_RESUME, 0, kFixed, kNone},
    {ZR_DCMD_PD_COPYBACK_SUSPEND_RESUME, 0, kFixed, kNone},
    {ZR_DCMD_PD_SECURE_ERASE_START, 0, kFixed, kNone},
    {ZR_DCMD_PD_SECURE_ERASE_ABORT, 0, kFixed, kNone},
    {ZR_DCMD_PD_SANITIZE_START, 0, kFixed, kNone},
    {ZR_DCMD_PD_OP_20, 1, kFixed, kRead},
    {ZR_DCMD_LD_GET_LIST, sizeof(ZR_LD_LIST), kFixed, kRead},
    {ZR_DCMD_LD_TARGET_ID_QUERY, sizeof(ZR_LD_TARGET_ID_LIST), kDefault, kRead},
    {ZR_DCMD_LD_LIST_QUERY, 40, kDefault, kRead},
    {ZR_DCMD_LD_GET_INFO, sizeof(ZR_LD_INFO), kFixed, kRead},
    {ZR_DCMD_LD_GET_SPAN_LIST, sizeof(ZR_LD_SPAN_LIST), kDefault, kBoth},
    {ZR_DCMD_LD_GET_PROPERTIES, sizeof(ZR_LD_PROPERTIES), kFixed, kRead},
    {ZR_DCMD_LD_SET_PROPERTIES, sizeof(ZR_LD_PROPERTIES), kFixed, kWrite},
    {ZR_DCMD_LD_REMOVE_BLOCKED_ACCESS, 0, kFixed, kNone},
    {ZR_DCMD_LD_HIDE, 0, kFixed, kNone},
    {ZR_DCMD_LD_UNHIDE, 0, kFixed, kNone},
    {ZR_DCMD_LD_SET_TRANSPORT_READY, 0, kFixed, kNone},
    {ZR_DCMD_LD_CLEAR_TRANSPORT_READY, 0, kFixed, kNone},
    {ZR_DCMD_LD_CC_START, 0, kFixed, kNone},
    {ZR_DCMD_LD_CC_ABORT, 0, kFixed, kNone},
    {ZR_DCMD_LD_INIT_START, 0, kFixed, kNone},
    {ZR_DCMD_LD_INIT_ABORT, 0, kFixed, kNone},
    {ZR_DCMD_LD_RECON_START, sizeof(ZR_LD_RECON), kFixed, kWrite},
    {ZR_DCMD_LD_OP_0702, 136, kFixed, kRead},
    {ZR_DCMD_LD_GET_PROGRESS, sizeof(ZR_LD_PROGRESS), kFixed, kRead},
    {ZR_DCMD_LD_DELETE, 0, kFixed, kNone},
    {ZR_DCMD_LD_OP_0A01, 0, kFixed, kNone},
    {ZR_DCMD_LD_OP_0A02, 0, kFixed, kNone},
    {ZR_DCMD_LD_GET_ALLOWED_OPS, sizeof(ZR_LD_ALLOWED_OPS), kDefault, kRead},
    {ZR_DCMD_LD_SECURE, 0, kFixed, kNone},
    {ZR_DCMD_LD_GET_PRESERVED_CACHE_LIST, 8, kDefault, kRead},
    {ZR_DCMD_LD_DISCARD_PRESERVED_CACHE, 0, kFixed, kNone},
    {ZR_DCMD_LD_CLEAR_BAD_BLOCKS, 0, kFixed, kNone},
    {ZR_DCMD_LD_BBM_LOG_GET, sizeof(ZR_LD_BBM_LOG_INFO), kDefault, kRead},
    {ZR_DCMD_LD_BBM_LOG_LIST_GET, 262152, kDefault, kRead},
    {ZR_DCMD_LD_OP_0F01, 16, kDefault, kWrite},
    {ZR_DCMD_LD_OP_0F02, 0, kFixed, kNone},
    {ZR_DCMD_LD_SNAPSHOT_REQUEST, 72, kDefault, kBoth},
    {ZR_DCMD_LD_OP_0F04, 8, kDefault, kWrite},
    {ZR_DCMD_LD_OP_0F05, 72, kDefault, kWrite},
    {ZR_DCMD_LD_OP_0F06, 8, kDefault, kWrite},
    {ZR_DCMD_LD_OP_0F07, 8, kDefault, kWrite},
    {ZR_DCMD_LD_SNAPSHOT_GET_INFO, 288, kDefault, kRead},
    {ZR_DCMD_LD_VIEW_GET_INFO, 144, kDefault, kRead},
    {ZR_DCMD_LD_VIEW_GET_LIST, 152, kDefault, kRead},
    {ZR_DCMD_LD_OP_0F0B, 16, kDefault, kRead},
    {ZR_DCMD_LD_OP_0F0C, 40, kDefault, kRead},
    {ZR_DCMD_LD_OP_0F0D, 0, kFixed, kNone},
    {ZR_DCMD_LD_SET_SSC_TARGET_IDS, sizeof(ZR_LD_TARGET_ID_LIST), kDefault, kWrite},
    {ZR_DCMD_LD_GET_SSC_TARGET_IDS, sizeof(ZR_LD_TARGET_ID_LIST), kDefault, kRead},
    {ZR_DCMD_LD_OP_1003, 20, kDefault, kRead},
    {ZR_DCMD_LD_OP_1004, 8, kDefault, kWrite},
    {ZR_DCMD_LD_MIRROR_BREAK, 0, kFixed, kNone},
    {ZR_DCMD_LD_MIRROR_GET_INFO, 872, kDefault, kRead},
    {ZR_DCMD_LD_MIRROR_JOIN, 0, kFixed, kNone},
    {ZR_DCMD_LD_CC_BGI_SUSPEND_RESUME, 0, kFixed, kNone},
    {ZR_DCMD_LD_RECON_SUSPEND_RESUME, 0, kFixed, kNone},
    {ZR_DCMD_LD_SECURE_ERASE_START, 0, kFixed, kNone},
    {ZR_DCMD_LD_SECURE_ERASE_ABORT, 0, kFixed, kNone},
    {ZR_DCMD_LD_DISABLE_PI, 0, kFixed, kNone},
    {ZR_DCMD_LD_VF_MAP_GET, 16, kDefault, kRead},
    {ZR_DCMD_LD_VF_MAP_GET_AFFILIATION, 32, kDefault, kRead},
    {ZR_DCMD_LD_VF_MAP_SET, 16, kDefault, kWrite},
    {ZR_DCMD_LD_VF_MAP_SET_AFFILIATION, 32, kDefault, kWrite},
    {ZR_DCMD_CFG_READ, 872, kDefault, kRead},
    {ZR_DCMD_CFG_ADD, 872, kDefault, kWrite},
    {ZR_DCMD_CFG_CLEAR, 0, kFixed, kNone},
    {ZR_DCMD_CFG_MAKE_HOTSPARE, sizeof(ZR_SPARE), kFixed, kWrite},
    {ZR_DCMD_CFG_REMOVE_HOTSPARE, 0, kFixed, kNone},
    {ZR_DCMD_CFG_ARRAY_SET_SIZE, sizeof(ZR_ARRAY), kDefault, kWrite},
    {ZR_DCMD_CFG_FOREIGN_SCAN, 196, kFixed, kRead},
    {ZR_DCMD_CFG_FOREIGN_READ, 872, kDefault, kRead},
    {ZR_DCMD_CFG_FOREIGN_READ_AFTER_IMPORT, 872, kDefault, kRead},
    {ZR_DCMD_CFG_FOREIGN_IMPORT, 0, kFixed, kNone},
    {ZR_DCMD_CFG_FOREIGN_CLEAR, 0, kFixed, kNone},
    {ZR_DCMD_CFG_ALLOWED_OPS_GET, sizeof(ZR_CONFIG_ALLOWED_OPS), kFixed, kRead},
    {ZR_DCMD_CFG_AUTO_CONFIG, sizeof(ZR_AUTO_CONFIG_PARAMS), kFixed, kBoth},
    {ZR_DCMD_CFG_MAKE_EPD, 0, kFixed, kNone},
    {ZR_DCMD_BBU_GET_STATUS, sizeof(ZR_BBU_STATUS), kFixed, kRead},
    {ZR_DCMD_BBU_GET_CAPACITY_INFO, sizeof(ZR_BBU_CAPACITY_INFO), kFixed, kRead},
    {ZR_DCMD_BBU_GET_DESIGN_INFO, sizeof(ZR_BBU_DESIGN_INFO), kFixed, kRead},
    {ZR_DCMD_BBU_LEARN, 0, kFixed, kNone},
    {ZR_DCMD_BBU_GET_PROPERTIES, sizeof(ZR_BBU_PROPERTIES), kFixed, kRead},
    {ZR_DCMD_BBU_SET_PROPERTIES, sizeof(ZR_BBU_PROPERTIES), kFixed, kWrite},
    {ZR_DCMD_BBU_SLEEP, 0, kFixed, kNone},
    {ZR_DCMD_BBU_SEAL, 0, kFixed, kNone},
    {ZR_DCMD_BBU_MODES_GET, sizeof(ZR_BBU_MODE_LIST), kDefault, kRead},
    {ZR_DCMD_BBU_GET_MODULE_DATA, sizeof(ZR_BBU_MODULE_DATA), kFixed, kRead},
    {ZR_DCMD_SAS_CONFIG_GET_PHY_CONNECTIONS, sizeof(ZR_SAS_PHY_CONNECTIONS), kFixed, kRead},
    {ZR_DCMD_SAS_CONFIG_GET_MUX_INFO, sizeof(ZR_MUX_INFO), kFixed, kRead},
    {ZR_DCMD_SAS_CONFIG_SET_MUX_INFO, sizeof(ZR_MUX_INFO), kFixed, kWrite},
    {ZR_DCMD_SAS_CONFIG_GET_CONNECTORS, sizeof(ZR_SAS_CONNECTORS), kFixed, kRead},
    {ZR_DCMD_SAS_CONFIG_PAGE, sizeof(ZR_SAS_CONFIG_PAGE), kDefault, kBoth},
    {ZR_DCMD_SAS_CONFIG_SET_LINK_SPEED, 0, kFixed, kNone},
    {ZR_DCMD_ENCL_GET_LIST, sizeof(ZR_ENCL_LIST), kDefault, kRead},
    {ZR_DCMD_ENCL_OP_02, 0, kFixed, kNone},
    {ZR_DCMD_DPM_CONFIG_GET, sizeof(ZR_DPM_CONFIG), kFixed, kRead},
    {ZR_DCMD_DPM_GET_DATA, 96, kDefault, kRead},
    {ZR_DCMD_DPM_STATE_SET, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_OOB_SET, sizeof(ZR_OOB_INFO), kDefault, kWrite},
    {ZR_DCMD_CTRL_OOB_GET, sizeof(ZR_OOB_INFO), kDefault, kRead},
    {ZR_DCMD_PCIE_GET_LANE_CONNECTIONS, sizeof(ZR_PCIE_LANE_CONNECTIONS), kDefault, kRead},
    {ZR_DCMD_PCIE_LINK_CONFIG_GET, 80, kDefault, kRead},
    {ZR_DCMD_PCIE_LINK_CONFIG_SET, 0, kDefault, kNone},
    {ZR_DCMD_PCIE_SET_LANE_SPEED, 0, kDefault, kNone},
    {ZR_DCMD_PCIE_NVME_INIT_ERRORS, 32, kDefault, kRead},
    {ZR_DCMD_PCIE_NVME_REPAIR, sizeof(ZR_PCIE_NVME_REPAIR), kDefault, kWrite},
};
static_assert(std::size(kDcmdRules) == 243);

// Vendor-private opcodes, in opcode order.
constexpr DcmdRule kPrivateRules[] = {
    {ZR_DCMD_CTRL_OP_0DE1, 0, kFixed, kNone},
    {ZR_DCMD_CTRL_MFC_OP_0182, 8, kFixed, kWrite},
    {ZR_DCMD_CTRL_MFC_OP_0382, 32, kFixed, kWrite},
    {ZR_DCMD_CTRL_MFC_OP_0383, 32, kFixed, kWrite},
    {ZR_DCMD_CTRL_MFC_OP_0482, 0, kRequested, kWrite},
    {ZR_DCMD_CTRL_OEM_GET, ZR_OEM_ANSWER_SIZE, kFixed, kRead},
    {ZR_DCMD_CTRL_MFC_OP_8482, 24, kFixed, kWrite},
    {ZR_DCMD_CTRL_MFC_OP_8483, 24, kFixed, kRead},
    {ZR_DCMD_CTRL_MFC_OP_8486, 0, kRequested, kWrite},
    {ZR_DCMD_MFC_GG_EEPROM_READ, 0, kRequested, kRead},
    {ZR_DCMD_MFC_GG_VPD_WRITE, 0, kRequested, kWrite},
    {ZR_DCMD_CTRL_MFC_OP_E300, 0, kRequested, kRead},
    {ZR_DCMD_CTRL_PHY_LOOPBACK, 0, kRequested, kRead},
    {ZR_DCMD_CTRL_OP_1E0401, 0, kFixed, kWrite},
    {ZR_DCMD_CTRL_OP_1E0402, 0, kFixed, kWrite},
    {ZR_DCMD_PD_TASK_MGMT, 0, kFixed, kNone},
    {ZR_DCMD_LD_SET_CONSISTENT, 0, kFixed, kNone},
    {ZR_DCMD_PCIE_OP_0410, 0, kFixed, kNone},
};

// Driver opcodes, in opcode order.
constexpr DcmdRule kDriverRules[] = {
    {ZR_DCMD_DRIVER_GET_INFO, 112, kFixed, kRead}, {ZR_DCMD_DRIVER_OP_0102, 112, kFixed, kRead},
    {ZR_DCMD_DRIVER_OP_0103, 1536, kFixed, kRead}, {ZR_DCMD_DRIVER_OP_0201, 0, kFixed, kRead},
    {ZR_DCMD_DRIVER_OP_0202, 4, kFixed, kNone},    {ZR_DCMD_DRIVER_OP_0203, 4, kFixed, kRead},
    {ZR_DCMD_DRIVER_OP_020B, 12, kDefault, kBoth}, {ZR_DCMD_DRIVER_OP_020C, 20, kDefault, kBoth},
    {ZR_DCMD_DRIVER_OP_0402, 64, kFixed, kNone},   {ZR_DCMD_DRIVER_OP_0405, kCallersLength, kDefault, kRead},
};

struct ForcedByte {
    uint32_t opcode;
    uint8_t byte;
};

constexpr ForcedByte kForcedBytes[] = {
    {ZR_DCMD_CTRL_GET_INFO, 0},
    {ZR_DCMD_CTRL_OP_1702, 0},
    {ZR_DCMD_LD_GET_LIST, 0},
    {ZR_DCMD_LD_LIST_QUERY, 0},
    {ZR_DCMD_LD_OP_0B01, 0},
    {ZR_DCMD_LD_GET_PRESERVED_CACHE_LIST, 0},
    {ZR_DCMD_LD_BBM_LOG_LIST_GET, 0},
    {ZR_DCMD_LD_VF_MAP_GET_AFFILIATION, 0},
    {ZR_DCMD_LD_VF_MAP_SET_AFFILIATION, 0},
    {ZR_DCMD_CFG_READ, 0},
    {ZR_DCMD_CFG_ADD, 0},
    {ZR_DCMD_CFG_ALLOWED_OPS_GET, 0},
    {ZR_DCMD_CFG_CLEAR, 1},
    {ZR_DCMD_CFG_FOREIGN_READ, 1},
    {ZR_DCMD_CFG_FOREIGN_READ_AFTER_IMPORT, 1},
    {ZR_DCMD_CFG_FOREIGN_IMPORT, 1},
    {ZR_DCMD_CFG_FOREIGN_CLEAR, 1},
    {ZR_DCMD_CTRL_OP_1706, 2},
    {ZR_DCMD_LD_TARGET_ID_QUERY, 2},
    {ZR_DCMD_LD_DISCARD_PRESERVED_CACHE, 2},
    {ZR_DCMD_LD_REMOVE_BLOCKED_ACCESS, 4},
    {ZR_DCMD_LD_RECON_START, 4},
    {ZR_DCMD_LD_GET_SSC_TARGET_IDS, 4},
    {ZR_DCMD_LD_OP_1003, 4},
    {ZR_DCMD_LD_DELETE, 5},
};

template <std::size_t N>
const DcmdRule* find(const DcmdRule (&rules)[N], uint32_t opcode)
{
    auto it = std::lower_bound(std::begin(rules), std::end(rules), opcode,
                               [](const DcmdRule& r, uint32_t op) { return r.opcode < op; });
    return it != std::end(rules) && it->opcode == opcode ? it : nullptr;
}

template <std::size_t N>
constexpr bool sorted(const DcmdRule (&rules)[N])
{
    for (std::size_t i = 1; i < N; ++i)
        if (rules[i - 1].opcode >= rules[i].opcode)
            return false;
    return true;
}
static_assert(sorted(kDcmdRules) && sorted(kPrivateRules) && sorted(kDriverRules));

}  // namespace

const DcmdRule* findDcmdRule(uint32_t opcode) { return find(kDcmdRules, opcode); }
const DcmdRule* findPrivateDcmdRule(uint32_t opcode) { return find(kPrivateRules, opcode); }
const DcmdRule* findDriverRule(uint32_t opcode) { return find(kDriverRules, opcode); }

uint32_t ruleLength(const DcmdRule& rule, uint32_t requested, uint32_t bufferSize)
{
    if (rule.length == kCallersLength && rule.lengthRule != kRequested)
        return requested != 0 ? requested : bufferSize;
    switch (rule.lengthRule) {
    case kFixed:
        return rule.length;
    case kDefault:
        return requested != 0 ? requested : rule.length;
    default:
        return requested;
    }
}

bool dataFitsBuffer(uint8_t direction, uint32_t length, const void* data, uint32_t bufferSize)
{
    if (direction == HL_DIR_NONE || length == 0)
        return true;
    return data && bufferSize >= length;
}

int forcedMailboxByte(uint32_t opcode)
{
    for (const ForcedByte& f : kForcedBytes)
        if (f.opcode == opcode)
            return f.byte;
    return -1;
}
