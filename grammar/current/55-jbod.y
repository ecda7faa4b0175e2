/* JBOD drives (/cx/jbodN, /cx/jbodall, /cx add jbod). The forms reuse the
 * virtual-drive processors, marked as JBOD commands by the JBOD object
 * option, or go to the JBOD information processor. */

EPDNumber
    : TOKEN_NUMBER                      { REFUSE_IF(appendListNumber(*ctx, kJbodList, $1)); }
    | TOKEN_RANGE_OF_NUMBERS            { REFUSE_IF(appendListRange(*ctx, kJbodList, $1)); }
    ;

/* Right-recursive: every number is appended before the first list check runs. */
EpdNumberList
    : EPDNumber
    | EPDNumber TOKEN_COMMA EpdNumberList
                                        { REFUSE_IF(checkJbodList(*ctx)); }
    ;

AddJBOD
    : CtrlNum TOKEN_ADD TOKEN_JBOD      { jbodCommand(*ctx, TOKEN_ADD, TOKEN_CPID_ADD_VD, false);
                                          ctx->append(TOKEN_OBJ_EPD, $3);
                                          ctx->driveCount = 0; }
      DriveGroups2
    ;

/* After show, init and erase select the virtual-drive view; all, unmap or
 * nothing the JBOD information. */
JbodShow
    : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_SHOW
                                        { jbodCommand(*ctx, TOKEN_SHOW, TOKEN_CPID_SHOW_EPD_INFO, false); }
      JbodShowOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_SHOW
                                        { jbodCommand(*ctx, TOKEN_SHOW, TOKEN_CPID_SHOW_EPD_INFO, true); }
      JbodShowOptions
    | CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_SHOW
                                        { jbodCommand(*ctx, TOKEN_SHOW, TOKEN_CPID_SHOW_VD_INFO, false); }
      EpdShowOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_SHOW
                                        { jbodCommand(*ctx, TOKEN_SHOW, TOKEN_CPID_SHOW_VD_INFO, true); }
      EpdShowOptions
    ;

JbodShowOptions
    : %empty
    | TOKEN_ALL                         { ctx->append(TOKEN_ALL, ""); }
    | TOKEN_UNMAP                       { ctx->append(TOKEN_UNMAP, ""); }
    ;

EpdShowOptions
    : TOKEN_INIT                        { ctx->append(TOKEN_INIT, ""); }
    | TOKEN_ERASE                       { ctx->append(TOKEN_ERASE, ""); }
    ;

JbodSet
    : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_SET
                                        { jbodCommand(*ctx, TOKEN_SET, TOKEN_CPID_SET_VD_PROPERTY, false); }
      SetEpdOptionWithOring
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_SET
                                        { jbodCommand(*ctx, TOKEN_SET, TOKEN_CPID_SET_VD_PROPERTY, true); }
      SetEpdOptionWithOring
    ;

SetEpdOptionWithOring
    : EpdSetOptions
    | EpdSetOptions SetEpdOptionWithOring
    ;

EpdSetOptions
    : BootDrvOption
    | UNmapVdOptions
    ;

JbodOpStart
    : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_START
                                        { jbodCommand(*ctx, TOKEN_START, TOKEN_CPID_START_VD_OPERATION, false); }
      EpdStartOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_START
                                        { jbodCommand(*ctx, TOKEN_START, TOKEN_CPID_START_VD_OPERATION, true); }
      EpdStartOptions
    ;

EpdStartOptions
    : TOKEN_INIT                        { ctx->append(TOKEN_INIT, ""); }
    | TOKEN_INIT TOKEN_FORCE            { ctx->append(TOKEN_INIT, "");
                                          ctx->append(TOKEN_FORCE, ""); }
    | TOKEN_INIT TOKEN_FULL             { ctx->append(TOKEN_INIT, "");
                                          ctx->append(TOKEN_FULL, ""); }
    | TOKEN_INIT TOKEN_FULL TOKEN_FORCE { ctx->append(TOKEN_INIT, "");
                                          ctx->append(TOKEN_FULL, "");
                                          ctx->append(TOKEN_FORCE, ""); }
    | TOKEN_ERASE drvErasePatternOption { ctx->append(TOKEN_ERASE, ""); }
    | TOKEN_ERASE drvErasePatternOption TOKEN_FORCE
                                        { ctx->append(TOKEN_ERASE, "");
                                          ctx->append(TOKEN_FORCE, ""); }
    ;

JbodOpStop
    : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList TOKEN_STOP
                                        { jbodCommand(*ctx, TOKEN_STOP, TOKEN_CPID_STOP_VD_OPERATION, false); }
      EpdStopOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL TOKEN_STOP
                                        { jbodCommand(*ctx, TOKEN_STOP, TOKEN_CPID_STOP_VD_OPERATION, true); }
      EpdStopOptions
    ;

EpdStopOptions
    : TOKEN_INIT                        { ctx->append(TOKEN_INIT, ""); }
    | TOKEN_ERASE                       { ctx->append(TOKEN_ERASE, ""); }
    ;

/* Deletion goes under the del command id, whichever of del or delete was
 * typed; with JBOD numbers the marker comes last. */
DelJBOD
    : CtrlNum TOKEN_SLASH TOKEN_JBOD EpdNumberList OptDelete EPDDelOptLst
                                        { ctx->append(TOKEN_OBJ_JBOD, "1");
                                          ctx->setIds(TOKEN_DEL, TOKEN_CPID_DEL_VD); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_JBOD_ALL OptDelete
                                        { jbodCommand(*ctx, TOKEN_DEL, TOKEN_CPID_DEL_VD, true); }
      EPDDelOptLst
    ;

EPDDelOptLst
    : %empty
    | OptionForce
    ;
