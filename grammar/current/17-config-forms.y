/* Deleting virtual drives and the configuration, expanding virtual drives,
 * drive groups and free space, foreign configurations, the controller's
 * factory, manufacturing, PnP-id and VPD files with the version comparison,
 * and four small controller forms. */

/* /cx/vx del [force] [discardcache], /cx/vall delete ..., /cx delete config. The
 * all form appends its object before the switches typed after the verb. */
DelVD
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList OptDelete VDDelOpt
                                        { ctx->setIds(TOKEN_DEL, TOKEN_CPID_DEL_VD); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL OptDelete
                                        { ctx->setIds(TOKEN_DEL, TOKEN_CPID_DEL_VD);
                                          ctx->append(TOKEN_OBJ_VD, "706"); }
      VDDelOpt
    ;

DiscardCacheOpt
    : TOKEN_DISCARDCACHE                { ctx->append(TOKEN_DISCARDCACHE, $1); }
    ;

VDDelOpt
    : %empty
    | OptionForce
    | TLVD
    | DiscardCacheOpt
    | DiscardCacheOpt OptionForce
    | OptionForce DiscardCacheOpt
    ;

CfgDelete
    : CtrlNum OptDelete TOKEN_CONFIG OptionForceTmp
                                        { ctx->setIds(TOKEN_DELETE, TOKEN_CPID_DEL_VD);
                                          ctx->append(TOKEN_CONFIG, ""); }
    ;

/* /cx/vx expand size=... [expandarray]; the all form appends its object at the end. */
VDExpansion
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_EXPAND TOKEN_SIZE TOKEN_EQUAL SizeNUnit OptExpArray
                                        { ctx->setIds(TOKEN_ADD, TOKEN_CPID_VD_EXPANSION);
                                          ctx->append(TOKEN_SIZE, $8); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_EXPAND TOKEN_SIZE TOKEN_EQUAL SizeNUnit OptExpArray
                                        { ctx->setIds(TOKEN_ADD, TOKEN_CPID_VD_EXPANSION);
                                          ctx->append(TOKEN_OBJ_VD, "706");
                                          ctx->append(TOKEN_SIZE, $7); }
    ;

OptExpArray
    : %empty
    | TOKEN_EXPANDARRAY                 { ctx->appendNumber(TOKEN_EXPANDARRAY, TOKEN_EXPANDARRAY); }
    ;

/* /cx/dx show [all] [mirror] [cc|tierlyn]..., /cx/dall show ..., /cx show freespace. */
ShowDG
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_SHOW DGShowOptLst
                                        { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SHOW_DG); }
    | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_SHOW
                                        { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SHOW_DG);
                                          ctx->append(TOKEN_OBJ_DG, "706"); }
      DGShowOptLst
    ;

DGShowOpt
    : TLVD
    | TOKEN_ALL                         { ctx->appendNumber(TOKEN_ALL, TOKEN_ALL); }
    | TOKEN_MIRROR                      { ctx->appendNumber(TOKEN_MIRROR, TOKEN_MIRROR); }
    ;

DGShowOptLst
    : %empty
    | DGShowOptLst DGShowOpt
    ;

ShowFreeSpc
    : CtrlNum TOKEN_SHOW TOKEN_FREESPACE
                                        { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SHOW_FREESPACE); }
    ;

/* /cx/fx... or /cx/fall with show [all], del, delete or import [preview],
 * each optionally with the configuration's security key. The key is kept as
 * typed for the processor; log lines mask it. */
ForeignCfg
    : CtrlNum TOKEN_SLASH foreignTkn ForeigOpt
                                        { ctx->command->setSubTokenId(TOKEN_CPID_FOREIGN); }
    ;

foreignTkn
    : TOKEN_FOREIGN FnNumberList
    | TOKEN_FOREIGNALL                  { ctx->append(TOKEN_OBJ_FOREIGN, "706"); }
    ;

PreviewOpt
    : %empty
    | TOKEN_PREVIEW                     { ctx->append(TOKEN_PREVIEW, $1); }
    ;

OptionKey
    : %empty
    | TOKEN_SECURITYKEY TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_KEY, $3); }
    ;

ForeigOpt
    : TOKEN_SHOW OptionKey              { ctx->command->setCommandId(TOKEN_SHOW);
                                          ctx->append(TOKEN_SHOW, $1); }
    | TOKEN_SHOW TOKEN_ALL OptionKey    { ctx->command->setCommandId(TOKEN_SHOW);
                                          ctx->append(TOKEN_SHOW, $1);
                                          ctx->append(TOKEN_ALL, $2); }
    | OptDelete OptionKey               { ctx->command->setCommandId(TOKEN_DEL);
                                          ctx->append(TOKEN_DEL, $1); }
    | TOKEN_IMPORT PreviewOpt OptionKey { ctx->command->setCommandId(TOKEN_IMPORT);
                                          ctx->append(TOKEN_IMPORT, $1); }
    ;

/* The controller's files and versions. */
getFactorySettings
    : CtrlNum TOKEN_GET TOKEN_FACTORY_SETTINGS fileName
                                        { ctx->setIds(TOKEN_GET, TOKEN_CPID_CTRL_GET_FACTORY_SETTINGS); }
    ;

setFactorySettings
    : CtrlNum TOKEN_SET TOKEN_FACTORY_SETTINGS fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_SET_FACTORY_SETTINGS); }
    ;

compareFactorySettings
    : CtrlNum TOKEN_COMPARE TOKEN_FACTORY_SETTINGS fileName
                                        { ctx->setIds(TOKEN_COMPARE, TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS); }
    ;

compareRawFactorySettings
    : CtrlNum TOKEN_COMPARE TOKEN_FACTORY_SETTINGS TOKEN_RAW fileName
                                        { ctx->setIds(TOKEN_COMPARE, TOKEN_CPID_CTRL_COMPARE_FACTORY_SETTINGS);
                                          ctx->append(TOKEN_RAW, $4); }
    ;

/* Which version the typed one is compared with: the firmware, the firmware
 * product id, the subsystem id or the BIOS. */
compareITversion
    : CtrlNum TOKEN_COMPARE TOKEN_FIRMWARE TOKEN_VER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->setIds(TOKEN_COMPARE, TOKEN_CPID_CTRL_TEST);
                                          ctx->append(TOKEN_FIRMWARE, "");
                                          ctx->append(TOKEN_VER, $6); }
    | CtrlNum TOKEN_COMPARE TOKEN_FWPRODID TOKEN_VER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->setIds(TOKEN_COMPARE, TOKEN_CPID_CTRL_TEST);
                                          ctx->append(TOKEN_FWPRODID, "");
                                          ctx->append(TOKEN_VER, $6); }
    | CtrlNum TOKEN_COMPARE TOKEN_SSID TOKEN_VER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->setIds(TOKEN_COMPARE, TOKEN_CPID_CTRL_TEST);
                                          ctx->append(TOKEN_SSID, "");
                                          ctx->append(TOKEN_VER, $6); }
    | CtrlNum TOKEN_COMPARE TOKEN_BIOS TOKEN_VER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->setIds(TOKEN_COMPARE, TOKEN_CPID_CTRL_TEST);
                                          ctx->append(TOKEN_BIOS, "");
                                          ctx->append(TOKEN_VER, $6); }
    ;

SetMFG
    : CtrlNum TOKEN_SET TOKEN_MFG fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_MFGSETTINGS); }
    ;

ShowMFG
    : CtrlNum TOKEN_SHOW TOKEN_MFG      { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SHOW_MFG);
                                          ctx->append(TOKEN_SHOW, "");
                                          ctx->append(TOKEN_MFG, ""); }
    ;

SetPNPID
    : CtrlNum TOKEN_SET TOKEN_PNPID fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_PNPID_SETTINGS); }
    ;

/* Set after the file options, so it replaces the gas-gauge processor of fwtype=2. */
StSetVpd
    : CtrlNum TOKEN_SET TOKEN_UPDATE_VPD pathNameFwType
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_QM_VPD);
                                          ctx->append(TOKEN_UPDATE_VPD, "");
                                          ctx->append(TOKEN_SET, ""); }
    ;

/* Small controller forms: the drive-authentication challenge, the sub-OEM
 * id, the firmware boot region and the column information. */
ScDriveAuth
    : CtrlNum TOKEN_SET TOKEN_CHALLENGEVAL
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SS_DRIVE_AUTH);
                                          ctx->append(TOKEN_SET, "");
                                          ctx->append(TOKEN_CHALLENGEVAL, ""); }
    | CtrlNum TOKEN_VERIFY TOKEN_CHALLENGEVAL
                                        { ctx->setIds(TOKEN_VERIFY, TOKEN_CPID_SS_DRIVE_AUTH);
                                          ctx->append(TOKEN_VERIFY, "");
                                          ctx->append(TOKEN_CHALLENGEVAL, ""); }
    ;

SubOEMId
    : CtrlNum TOKEN_SHOW TOKEN_SUBOEMID { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SUBOEMID);
                                          ctx->append(TOKEN_SHOW, "");
                                          ctx->append(TOKEN_SUBOEMID, ""); }
    | CtrlNum TOKEN_SET TOKEN_SUBOEMID TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SUBOEMID);
                                          ctx->append(TOKEN_SET, "");
                                          ctx->append(TOKEN_SUBOEMID, $5); }
    ;

FwRegion
    : CtrlNum TOKEN_SHOW TOKEN_FWBOOTREGION
                                        { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_FWREGION);
                                          ctx->append(TOKEN_SHOW, "");
                                          ctx->append(TOKEN_FWBOOTREGION, ""); }
    | CtrlNum TOKEN_SET TOKEN_FWBOOTREGION TOKEN_EQUAL fwbootopts
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_FWREGION);
                                          ctx->append(TOKEN_SET, "");
                                          ctx->append(TOKEN_FWBOOTREGION, $5); }
    ;

colInfo
    : CtrlNum TOKEN_SHOW TOKEN_COLINFO  { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_COLINFO);
                                          ctx->append(TOKEN_SHOW, ""); }
    | CtrlNum OptDelete TOKEN_COLINFO   { ctx->setIds(TOKEN_DELETE, TOKEN_CPID_COLINFO);
                                          ctx->append(TOKEN_DELETE, ""); }
    ;
