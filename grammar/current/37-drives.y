/* Commands on physical drives (/cN/eE/sS, /cN/sS and the sall forms): show,
 * carrier NVRAM, hot spares, drive operations, error counters, drive state,
 * insertion into a missing row, spin, firmware download and instant secure
 * erase. Spin up and down carry the set command id with the drive-operation
 * processor, and delete jbod the set command id with the drive-state one. */

PdShow
    : PdNum TOKEN_SHOW                  { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SHOW_DRIVE_INFO); }
      PdShowOptions
    ;

/* Progress views go to the operation-status processor. */
PdShowOptions
    : %empty
    | TOKEN_ALL                         { ctx->append(TOKEN_ALL, ""); }
    | TOKEN_REBUILD                     { ctx->append(TOKEN_REBUILD, "");
                                          ctx->command->setSubTokenId(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_INITIALIZATION              { ctx->append(TOKEN_INITIALIZATION, "");
                                          ctx->command->setSubTokenId(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_INIT                        { ctx->append(TOKEN_INITIALIZATION, "");
                                          ctx->command->setSubTokenId(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_COPYBACK                    { ctx->append(TOKEN_COPYBACK, "");
                                          ctx->command->setSubTokenId(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_SECURITYKEY TOKEN_KEYID     { ctx->append(TOKEN_KEYID, ""); }
    | TOKEN_POH TOKEN_IGNORESELFTEST    { ctx->append(TOKEN_POH, "");
                                          ctx->append(TOKEN_IGNORESELFTEST, ""); }
    | TOKEN_POH                         { ctx->append(TOKEN_POH, ""); }
    | TOKEN_ERASE                       { ctx->append(TOKEN_ERASE, "");
                                          ctx->command->setSubTokenId(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_SANITIZE                    { ctx->append(TOKEN_SANITIZE, "");
                                          ctx->command->setSubTokenId(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_PHY_ERROR_COUNTERS          { ctx->append(TOKEN_PHY_ERROR_COUNTERS, "");
                                          ctx->command->setSubTokenId(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_SSNVRAM                     { ctx->append(TOKEN_SHOW, "");
                                          ctx->append(TOKEN_SSNVRAM, "");
                                          ctx->command->setSubTokenId(TOKEN_CPID_SS_NVRAM); }
    | TOKEN_SMART                       { ctx->append(TOKEN_SMART, "");
                                          ctx->command->setSubTokenId(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_PATROLREAD                  { ctx->append(TOKEN_PATROLREAD, "");
                                          ctx->command->setSubTokenId(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    | TOKEN_JBOD                        { ctx->command->setSubTokenId(TOKEN_CPID_SHOW_DRIVE_INFO);
                                          ctx->append(TOKEN_JBOD, "0"); }
    | TOKEN_JBOD TOKEN_ALL              { ctx->command->setSubTokenId(TOKEN_CPID_SHOW_DRIVE_INFO);
                                          ctx->append(TOKEN_JBOD, "1"); }
    | TOKEN_ERRORCOUNTERS               { ctx->append(TOKEN_ERRORCOUNTERS, "");
                                          ctx->command->setSubTokenId(TOKEN_CPID_SHOW_DRV_OPER_STAT); }
    ;

PdClear
    : PdNum TOKEN_CLEAR TOKEN_SSNVRAM   { ctx->setIds(TOKEN_CLEAR, TOKEN_CPID_SS_NVRAM);
                                          ctx->append(TOKEN_CLEAR, "");
                                          ctx->append(TOKEN_SSNVRAM, ""); }
    ;

/* Hot spares: kind 6 tells the processor a drive list is being made spare. */
AddHSP
    : PdNum TOKEN_ADD TOKEN_HOTSPARE_DRIVE
                                        { ctx->setIds(TOKEN_ADD, TOKEN_CPID_ADD_HSP_DRIVE);
                                          ctx->command->setKind(6); }
      ArrayOption HSPProperties
    ;

ArrayOption
    : %empty
    | TOKEN_DG TOKEN_EQUAL ArrNumList   { ctx->append(TOKEN_DG, ""); }
    ;

HSPProperties
    : %empty
    | TOKEN_ENCL_AFFINITY               { ctx->append(TOKEN_ENCL_AFFINITY, ""); }
    | TOKEN_NONREVERTIBLE               { ctx->append(TOKEN_NONREVERTIBLE, ""); }
    | TOKEN_ENCL_AFFINITY TOKEN_NONREVERTIBLE
                                        { ctx->append(TOKEN_ENCL_AFFINITY, "");
                                          ctx->append(TOKEN_NONREVERTIBLE, ""); }
    ;

DeleteHSP
    : PdNum OptDelete TOKEN_HOTSPARE_DRIVE
                                        { ctx->setIds(TOKEN_DELETE, TOKEN_CPID_DELETE_HSP_DRIVE); }
    ;

/* Start, stop, pause, resume and reset of drive operations. */
DriveOperation
    : PdNum TOKEN_START StartDrvOp      { ctx->setIds(TOKEN_START, TOKEN_CPID_START_DRV_OPERATION); }
    | PdNum TOKEN_STOP StopDrvOp        { ctx->setIds(TOKEN_STOP, TOKEN_CPID_STOP_DRV_OPERATION); }
    | PdNum TOKEN_PAUSE PauseResumeDrvOp
                                        { ctx->setIds(TOKEN_PAUSE, TOKEN_CPID_PAUSE_DRV_OPERATION); }
    | PdNum TOKEN_RESUME PauseResumeDrvOp
                                        { ctx->setIds(TOKEN_RESUME, TOKEN_CPID_RESUME_DRV_OPERATION); }
    | PdNum TOKEN_RESET ResetDrvOp      { ctx->setIds(TOKEN_RESET, TOKEN_CPID_CTRL_RESET_PHY_ERROR); }
    | PdNum TOKEN_RESET ResetCableDrvErrCntrs
                                        { ctx->setIds(TOKEN_RESET, TOKEN_CPID_CTRL_RESET_PHY_ERROR); }
    ;

StartDrvOp
    : TOKEN_REBUILD                     { ctx->append(TOKEN_REBUILD, ""); }
    | TOKEN_INITIALIZATION              { ctx->append(TOKEN_INITIALIZATION, ""); }
    | TOKEN_INIT                        { ctx->append(TOKEN_INITIALIZATION, ""); }
    | TOKEN_LOCATE                      { ctx->append(TOKEN_LOCATE, ""); }
    /* The target drive is bounded like any drive of an object path. */
    | TOKEN_COPYBACK TOKEN_TARGET TOKEN_EQUAL TOKEN_NUMBER TOKEN_COLON TOKEN_NUMBER
                                        { ctx->append(TOKEN_COPYBACK, "");
                                          REFUSE_IF(appendObjectNumber(*ctx, ObjectCheck{TOKEN_ENCDEVID, 65536, 0, false, nullptr}, $4));
                                          REFUSE_IF(appendObjectNumber(*ctx, ObjectCheck{TOKEN_PD, 256, 0, false, nullptr}, $6)); }
    | TOKEN_COPYBACK TOKEN_TARGET TOKEN_EQUAL TOKEN_COLON TOKEN_NUMBER
                                        { ctx->append(TOKEN_COPYBACK, "");
                                          ctx->append(TOKEN_ENCDEVID, "65535");
                                          REFUSE_IF(appendObjectNumber(*ctx, ObjectCheck{TOKEN_PD, 256, 0, false, nullptr}, $5)); }
    | TOKEN_ERASE drvErasePatternOption { ctx->append(TOKEN_ERASE, ""); }
    | TOKEN_SANITIZE TOKEN_OVERWRITE auseOpts invertOpt owCountOpt overwritePattOpts
                                        { ctx->append(TOKEN_SANITIZE, "");
                                          ctx->append(TOKEN_OVERWRITE, ""); }
    | TOKEN_SANITIZE TOKEN_CRYPTOERASE auseOpts
                                        { ctx->append(TOKEN_SANITIZE, "");
                                          ctx->append(TOKEN_CRYPTOERASE, ""); }
    | TOKEN_SANITIZE TOKEN_BLOCKERASE auseOpts
                                        { ctx->append(TOKEN_SANITIZE, "");
                                          ctx->append(TOKEN_BLOCKERASE, ""); }
    ;

auseOpts
    : %empty
    | TOKEN_AUSE                        { ctx->append(TOKEN_AUSE, $1); }
    ;

invertOpt
    : %empty
    | TOKEN_INVERT                      { ctx->append(TOKEN_INVERT, $1); }
    ;

owCountOpt
    : %empty
    | TOKEN_OVERWRITECOUNT TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_OVERWRITECOUNT, $3); }
    ;

overwritePattOpts
    : %empty
    | erasePatternA erasePatternB erasePatternC erasePatternD
                                        { ctx->append(TOKEN_ERASEPATTERN_A, $1);
                                          ctx->append(TOKEN_ERASEPATTERN_B, $2);
                                          ctx->append(TOKEN_ERASEPATTERN_C, $3);
                                          ctx->append(TOKEN_ERASEPATTERN_D, $4); }
    ;

/* The erase mode comes first, then its patterns; no mode is a simple erase. */
drvErasePatternOption
    : %empty                            { ctx->append(TOKEN_SIMPLE, ""); }
    | TOKEN_SIMPLE                      { ctx->append(TOKEN_SIMPLE, ""); }
    | TOKEN_SIMPLE erasePatternA        { ctx->append(TOKEN_SIMPLE, "");
                                          ctx->append(TOKEN_ERASEPATTERN_A, $2); }
    | TOKEN_SIMPLE erasePatternB        { ctx->append(TOKEN_SIMPLE, "");
                                          ctx->append(TOKEN_ERASEPATTERN_B, $2); }
    | TOKEN_NORMAL                      { ctx->append(TOKEN_NORMAL, ""); }
    | TOKEN_NORMAL erasePatternA        { ctx->append(TOKEN_NORMAL, "");
                                          ctx->append(TOKEN_ERASEPATTERN_A, $2); }
    | TOKEN_NORMAL erasePatternB        { ctx->append(TOKEN_NORMAL, "");
                                          ctx->append(TOKEN_ERASEPATTERN_B, $2); }
    | TOKEN_NORMAL erasePatternA erasePatternB
                                        { ctx->append(TOKEN_NORMAL, "");
                                          ctx->append(TOKEN_ERASEPATTERN_A, $2);
                                          ctx->append(TOKEN_ERASEPATTERN_B, $3); }
    | TOKEN_THOROUGH                    { ctx->append(TOKEN_THOROUGH, ""); }
    | TOKEN_THOROUGH erasePatternA      { ctx->append(TOKEN_THOROUGH, "");
                                          ctx->append(TOKEN_ERASEPATTERN_A, $2); }
    | TOKEN_THOROUGH erasePatternB      { ctx->append(TOKEN_THOROUGH, "");
                                          ctx->append(TOKEN_ERASEPATTERN_B, $2); }
    | TOKEN_THOROUGH erasePatternA erasePatternB
                                        { ctx->append(TOKEN_THOROUGH, "");
                                          ctx->append(TOKEN_ERASEPATTERN_A, $2);
                                          ctx->append(TOKEN_ERASEPATTERN_B, $3); }
    | TOKEN_STANDARD                    { ctx->append(TOKEN_STANDARD, ""); }
    | TOKEN_THREE_PASS                  { ctx->append(TOKEN_THREE_PASS, ""); }
    | TOKEN_CRYPTO                      { ctx->append(TOKEN_CRYPTO, ""); }
    | TOKEN_CRYPTO erasePatternA        { ctx->append(TOKEN_CRYPTO, "");
                                          ctx->append(TOKEN_ERASEPATTERN_A, $2); }
    | TOKEN_CRYPTO erasePatternB        { ctx->append(TOKEN_CRYPTO, "");
                                          ctx->append(TOKEN_ERASEPATTERN_B, $2); }
    | TOKEN_CRYPTO erasePatternA erasePatternB
                                        { ctx->append(TOKEN_CRYPTO, "");
                                          ctx->append(TOKEN_ERASEPATTERN_A, $2);
                                          ctx->append(TOKEN_ERASEPATTERN_B, $3); }
    ;

/* A pattern's value is its number; the rule that uses it appends it. */
erasePatternA
    : TOKEN_ERASEPATTERN_A TOKEN_EQUAL TOKEN_NUMBER { $$ = $3; }
    ;

erasePatternB
    : TOKEN_ERASEPATTERN_B TOKEN_EQUAL TOKEN_NUMBER { $$ = $3; }
    ;

erasePatternC
    : TOKEN_ERASEPATTERN_C TOKEN_EQUAL TOKEN_NUMBER { $$ = $3; }
    ;

erasePatternD
    : TOKEN_ERASEPATTERN_D TOKEN_EQUAL TOKEN_NUMBER { $$ = $3; }
    ;

StopDrvOp
    : TOKEN_REBUILD                     { ctx->append(TOKEN_REBUILD, ""); }
    | TOKEN_INITIALIZATION              { ctx->append(TOKEN_INITIALIZATION, ""); }
    | TOKEN_INIT                        { ctx->append(TOKEN_INITIALIZATION, ""); }
    | TOKEN_LOCATE                      { ctx->append(TOKEN_LOCATE, ""); }
    | TOKEN_COPYBACK                    { ctx->append(TOKEN_COPYBACK, ""); }
    | TOKEN_ERASE                       { ctx->append(TOKEN_ERASE, ""); }
    ;

PauseResumeDrvOp
    : TOKEN_REBUILD                     { ctx->append(TOKEN_REBUILD, ""); }
    | TOKEN_COPYBACK                    { ctx->append(TOKEN_COPYBACK, ""); }
    ;

ResetDrvOp
    : TOKEN_PHY_ERROR_COUNTERS          { ctx->append(TOKEN_PHY_ERROR_COUNTERS, ""); }
    ;

ResetCableDrvErrCntrs
    : TOKEN_ERRORCOUNTERS TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_ERRORCOUNTERS, "");
                                          ctx->append(TOKEN_RAID_TYPE, $4); }
    ;

/* Drive states. */
SetDrvState
    : PdNum TOKEN_SET                   { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_DRV_STATE); }
      drvState
    | PdNum OptDelete TOKEN_JBOD forceOption
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_DRV_STATE);
                                          ctx->append(TOKEN_DELETE, ""); }
    ;

drvState
    : TOKEN_OFFLINE                     { ctx->append(TOKEN_OFFLINE, ""); }
    | TOKEN_JBOD forceOption            { ctx->append(TOKEN_JBOD, ""); }
    | TOKEN_ONLINE                      { ctx->append(TOKEN_ONLINE, ""); }
    | TOKEN_MISSING                     { ctx->append(TOKEN_MISSING, ""); }
    | TOKEN_GOOD                        { ctx->append(TOKEN_GOOD, ""); }
    | TOKEN_GOOD TOKEN_FORCE            { ctx->append(TOKEN_GOOD, "");
                                          ctx->append(TOKEN_FORCE, ""); }
    | TOKEN_BOOTDRIVE TOKEN_EQUAL onOffOption
                                        { ctx->append(TOKEN_BOOTDRIVE, ""); }
    | TOKEN_SECURITY TOKEN_EQUAL TOKEN_ON
                                        { ctx->append(TOKEN_SECURITY, "641"); }
    | TOKEN_TASKMGMT taskmgmtopts       { ctx->append(TOKEN_TASKMGMT, ""); }
    ;

taskmgmtopts
    : TOKEN_STOP                        { ctx->append(TOKEN_STOP, ""); }
    | TOKEN_RESET                       { ctx->append(TOKEN_RESET, ""); }
    | TOKEN_LUNRESET                    { ctx->append(TOKEN_LUNRESET, ""); }
    ;

/* The chosen word as a key of its own. */
onOffOption
    : TOKEN_ON                          { ctx->append(TOKEN_ON, ""); }
    | TOKEN_OFF                         { ctx->append(TOKEN_OFF, ""); }
    ;

/* A missing row of a drive group takes the drive. */
ReplaceMissingDrv
    : PdNum TOKEN_INSERT TOKEN_DG TOKEN_EQUAL TOKEN_NUMBER TOKEN_ARRAY TOKEN_EQUAL TOKEN_NUMBER
      TOKEN_ROWNUM TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->setIds(TOKEN_INSERT, TOKEN_CPID_REPLACE_MISSING_DRV);
                                          REFUSE_IF(appendObjectNumber(*ctx, ObjectCheck{TOKEN_DG, 256, 0, false, nullptr}, $5));
                                          REFUSE_IF(appendObjectNumber(*ctx, ObjectCheck{TOKEN_ARRAY, 256, 0, false, nullptr}, $8));
                                          REFUSE_IF(appendObjectNumber(*ctx, ObjectCheck{TOKEN_ROWNUM, 256, 0, false, nullptr}, $11)); }
    ;

SpinDrv
    : PdNum TOKEN_SPINUP                { ctx->setIds(TOKEN_SET, TOKEN_CPID_START_DRV_OPERATION);
                                          ctx->append(TOKEN_SPINUP, ""); }
    | PdNum TOKEN_SPINDOWN              { ctx->setIds(TOKEN_SET, TOKEN_CPID_START_DRV_OPERATION);
                                          ctx->append(TOKEN_SPINDOWN, ""); }
    ;

/* Drive firmware download; the options come in typed order. */
drvFWDwnld
    : PdNum TOKEN_DOWNLOAD pathName sataBridgeOption modeOption parallel chunkOption
                                        { ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_PD_FW_DOWNLOAD); }
    | PdNum TOKEN_DOWNLOAD pathName modeOption parallel chunkOption
                                        { ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_PD_FW_DOWNLOAD); }
    | PdNum TOKEN_DOWNLOAD TOKEN_STATUS { ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_PD_FW_DOWNLOAD);
                                          ctx->append(TOKEN_STATUS, ""); }
    | PdNum TOKEN_DOWNLOAD pathName modeOptionE chunkOption
                                        { ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_PD_FW_DOWNLOAD); }
    | PdNum TOKEN_DOWNLOAD modeOptionF  { ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_PD_FW_DOWNLOAD); }
    ;

sataBridgeOption
    : TOKEN_SATA_BRIDGE                 { ctx->append(TOKEN_SATA_BRIDGE, ""); }
    ;

parallel
    : %empty
    | TOKEN_PARALLEL forceOption        { ctx->append(TOKEN_PARALLEL, ""); }
    ;

drvInstSecureErase
    : PdNum TOKEN_SECUREERASE forceOption
                                        { ctx->setIds(TOKEN_START, TOKEN_CPID_START_DRV_OPERATION);
                                          ctx->append(TOKEN_SECUREERASE, ""); }
    ;
