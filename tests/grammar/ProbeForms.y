/* Command forms of the grammar tests only: they reach every object prefix and
 * shared symbol of the frame, so the frame can be tested before, and apart
 * from, the program's own forms. Assembled after the frame, as the program's
 * fragments are. */
//! conflicts: 1 shift/reduce

NXclSubOption
    : %empty
    | probeForm
    ;

probeForm
    : CtrlNum TOKEN_SHOW                { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_INFO); }
    | CtrlNum TOKEN_DEL                 { ctx->setIds(TOKEN_DEL, TOKEN_CPID_DEL_VD); }
    | PdNum TOKEN_SHOW                  { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SHOW_DRIVE_INFO); }
    | EnclNum TOKEN_SHOW                { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SHOW_ENCL_INFO); }
    | PhyNum TOKEN_SHOW                 { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_PHYINFO); }
    | LaneNum TOKEN_SHOW                { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_LANEINFO); }
    | CtrlNumBbu TOKEN_SHOW             { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_BBUINFO); }
    | CtrlNum TOKEN_SET TOKEN_ARRAYS TOKEN_EQUAL ArrNumList
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_ADD_HSP_DRIVE); }
    | CtrlNum TOKEN_SET TOKEN_AUTOCONFIG TOKEN_EQUAL AutoCacheOpts
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS); }
    | CtrlNum TOKEN_SET TOKEN_JBOD TOKEN_EQUAL nxOnOffOptions
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS);
                                          ctx->append(TOKEN_JBOD, $5); }
    | CtrlNum TOKEN_SET TOKEN_STATE TOKEN_EQUAL nxenDisableOptions
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS);
                                          ctx->append(TOKEN_STATE, $5); }
    | CtrlNum TOKEN_SET TOKEN_NAME TOKEN_EQUAL valueOpt
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS);
                                          ctx->append(TOKEN_NAME, $5); }
    | CtrlNum TOKEN_SET TOKEN_MIRROR probeDeep
    | CtrlNum TOKEN_START TOKEN_INIT forceOption Immediate useCurrentOpt
                                        { ctx->setIds(TOKEN_START, TOKEN_CPID_START_VD_OPERATION); }
    | TOKEN_HELP_HELP TOKEN_Q_MARK      { ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP);
                                          ctx->append(TOKEN_HELP_HELP, "756");
                                          ctx->append(TOKEN_HELP_TAG, "755"); }
    ;

/* Right recursion, to run the parser's stack out. */
probeDeep
    : TOKEN_ON
    | TOKEN_ON probeDeep
    ;
