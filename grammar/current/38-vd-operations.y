/* Start, stop, pause and resume of virtual-drive operations, on a list of
 * virtual drives or on all of them (664 = "706"). The ids are set right after
 * the verb, before the operation's options. */

VdOpStart
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_START
                                        { ctx->setIds(TOKEN_START, TOKEN_CPID_START_VD_OPERATION); }
      VdStartOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_START
                                        { ctx->setIds(TOKEN_START, TOKEN_CPID_START_VD_OPERATION);
                                          ctx->append(TOKEN_OBJ_VD, "706"); }
      VdStartOptions
    ;

VdOpStop
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_STOP
                                        { ctx->setIds(TOKEN_STOP, TOKEN_CPID_STOP_VD_OPERATION); }
      VdStopOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_STOP
                                        { ctx->setIds(TOKEN_STOP, TOKEN_CPID_STOP_VD_OPERATION);
                                          ctx->append(TOKEN_OBJ_VD, "706"); }
      VdStopOptions
    ;

VdOpSuspend
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_PAUSE
                                        { ctx->setIds(TOKEN_PAUSE, TOKEN_CPID_SUSPEND_VD_OPERATION); }
      VdSuspendOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_PAUSE
                                        { ctx->setIds(TOKEN_PAUSE, TOKEN_CPID_SUSPEND_VD_OPERATION);
                                          ctx->append(TOKEN_OBJ_VD, "706"); }
      VdSuspendOptions
    ;

VdOpResume
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_RESUME
                                        { ctx->setIds(TOKEN_RESUME, TOKEN_CPID_RESUME_VD_OPERATION); }
      VdResumeOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_RESUME
                                        { ctx->setIds(TOKEN_RESUME, TOKEN_CPID_RESUME_VD_OPERATION);
                                          ctx->append(TOKEN_OBJ_VD, "706"); }
      VdResumeOptions
    ;

/* Exactly one operation; force always comes last. */
VdStartOptions
    : TOKEN_INIT                        { ctx->append(TOKEN_INIT, ""); }
    | TOKEN_INIT TOKEN_FORCE            { ctx->append(TOKEN_INIT, "");
                                          ctx->append(TOKEN_FORCE, ""); }
    | TOKEN_INIT TOKEN_FULL             { ctx->append(TOKEN_INIT, "");
                                          ctx->append(TOKEN_FULL, ""); }
    | TOKEN_INIT TOKEN_FULL TOKEN_FORCE { ctx->append(TOKEN_INIT, "");
                                          ctx->append(TOKEN_FULL, "");
                                          ctx->append(TOKEN_FORCE, ""); }
    | TOKEN_CC                          { ctx->append(TOKEN_CC, ""); }
    | TOKEN_CC TOKEN_FORCE              { ctx->append(TOKEN_CC, "");
                                          ctx->append(TOKEN_FORCE, ""); }
    | TOKEN_MIGRATE RaidLevel MigrateOptions forceOption
                                        { ctx->append(TOKEN_MIGRATE, ""); }
    | TOKEN_ERASE drvErasePatternOption { ctx->append(TOKEN_ERASE, ""); }
    | TOKEN_ERASE drvErasePatternOption TOKEN_FORCE
                                        { ctx->append(TOKEN_ERASE, "");
                                          ctx->append(TOKEN_FORCE, ""); }
    ;

/* The drives a migration adds or removes; 809 holds the typed word. */
MigrateOptions
    : %empty
    | TOKEN_OPTION TOKEN_EQUAL TOKEN_ADD DriveGroups
                                        { ctx->append(TOKEN_OPTION, $3);
                                          ctx->append(TOKEN_ADD, ""); }
    | TOKEN_OPTION TOKEN_EQUAL TOKEN_REMOVE DriveGroups
                                        { ctx->append(TOKEN_OPTION, $3);
                                          ctx->append(TOKEN_REMOVE, ""); }
    ;

VdStopOptions
    : TOKEN_INIT                        { ctx->append(TOKEN_INIT, ""); }
    | TOKEN_CC                          { ctx->append(TOKEN_CC, ""); }
    | TOKEN_BGI                         { ctx->append(TOKEN_BGI, ""); }
    | TOKEN_ERASE                       { ctx->append(TOKEN_ERASE, ""); }
    ;

VdSuspendOptions
    : TOKEN_CC                          { ctx->append(TOKEN_CC, ""); }
    | TOKEN_BGI                         { ctx->append(TOKEN_BGI, ""); }
    ;

VdResumeOptions
    : TOKEN_CC                          { ctx->append(TOKEN_CC, ""); }
    | TOKEN_BGI                         { ctx->append(TOKEN_BGI, ""); }
    ;
