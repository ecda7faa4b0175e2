/* The battery backup unit (/cx/bbu) and the cache-protection module (/cx/dk):
 * show, set of the learn and power properties, a learn cycle, the retention
 * test, manufacturing data from a file; and the energy pack of a controller. */

CtrlBBUSet
    : CtrlNumBbu bbuSetCmdOpt
    ;

bbuSetCmdOpt
    : TOKEN_SET                         { ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_BBUSET); }
      bbuSetOptWithOring
    | TOKEN_START                       { ctx->setIds(TOKEN_START, TOKEN_CPID_CTRL_BBUSET); }
      bbuJobString
    ;

/* Right-recursive, but each property is reduced as soon as it is complete, so
 * the properties append in the order typed. */
bbuSetOptWithOring
    : bbuSetOpt
    | bbuSetOpt bbuSetOptWithOring
    ;

bbuSetOpt
    : TOKEN_BBULEARN_INT TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_BBULEARN_INT, $3); }
    | TOKEN_BBUMODE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_BBUMODE, $3); }
    | TOKEN_BBUAUTOLEARNMODE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_BBUAUTOLEARNMODE, $3); }
    | TOKEN_POWERMODE TOKEN_EQUAL TOKEN_SLEEP
                                        { ctx->append(TOKEN_POWERMODE, $3); }
    | TOKEN_WRITEACCESS TOKEN_EQUAL TOKEN_SEALED
                                        { ctx->append(TOKEN_WRITEACCESS, $3); }
    | TOKEN_BBULEARN_STARTTIME TOKEN_EQUAL TOKEN_OFF
                                        { ctx->append(TOKEN_BBULEARN_STARTTIME, $3); }
    | TOKEN_BBULEARN_STARTTIME TOKEN_EQUAL bbuLearnDay TOKEN_NUMBER
                                        { ctx->append(TOKEN_BBULEARN_STARTTIME, $3);
                                          ctx->append(TOKEN_BBULEARN_STARTTIME, $4); }
    ;

bbuLearnDay
    : TOKEN_SUN
    | TOKEN_MON
    | TOKEN_TUE
    | TOKEN_WED
    | TOKEN_THU
    | TOKEN_FRI
    | TOKEN_SAT
    ;

bbuJobString
    : TOKEN_LEARNJOB                    { ctx->append(TOKEN_LEARNJOB, ""); }
    ;

RetentionTest
    : CtrlNumBbu TOKEN_START TOKEN_RETENTIONTEST
                                        { ctx->append(TOKEN_RETENTIONTEST, "");
                                          ctx->setIds(TOKEN_START, TOKEN_CPID_BBU_RETENTIONTEST); }
    ;

CtrlBBUMfg
    : CtrlNumBbu TOKEN_SET TOKEN_MFG fileName
                                        { ctx->append(TOKEN_MFG, "");
                                          ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_BBUMFG); }
    ;

CtrlBBUShow
    : CtrlNumBbu TOKEN_SHOW             { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_BBUINFO); }
      bbuShowCmdOptWithOring
    ;

/* A plain show names its view with the show key; otherwise each typed view
 * word appends its own key, in the order typed. */
bbuShowCmdOptWithOring
    : %empty                            { ctx->append(TOKEN_BBU_SHOW, ""); }
    | bbuShowOpts
    ;

bbuShowOpts
    : bbuShowOpt
    | bbuShowOpt bbuShowOpts
    ;

bbuShowOpt
    : TOKEN_ALL                         { ctx->append(TOKEN_ALL, ""); }
    | TOKEN_STATUS                      { ctx->append(TOKEN_STATUS, ""); }
    | TOKEN_LEARNJOB                    { ctx->append(TOKEN_LEARNJOB, ""); }
    | TOKEN_BBU_PROP                    { ctx->append(TOKEN_BBU_PROP, ""); }
    | TOKEN_MODES                       { ctx->append(TOKEN_MODES, ""); }
    | TOKEN_BBU_GASGAUGEGEEPDATA TOKEN_OFFSET TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
      TOKEN_NUMBYTES TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_BBU_GASGAUGEGEEPDATA, "");
                                          ctx->append(TOKEN_OFFSET, $4);
                                          ctx->append(TOKEN_NUMBYTES, $7); }
    ;

CtrlMCBBUShow
    : CtrlNum TOKEN_SHOW TOKEN_ENERGYPACK
                                        { ctx->append(TOKEN_ENERGYPACK, "");
                                          ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_MCINFO); }
    ;
