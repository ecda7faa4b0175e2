/* The patrol-read and consistency-check schedules of /cN set:
 *     pr=on mode=auto|manual, pr mode=..., pr=off, pr or cc with properties,
 *     cc=off|seq|conc [properties].
 * The properties append their options in typed order; the schedule's own
 * marker (676 or 685 = empty) comes last. */

setScheduling
    : TOKEN_PATROLREAD setproprOr       { ctx->append(TOKEN_PATROLREAD, ""); }
    | TOKEN_PATROLREAD TOKEN_EQUAL TOKEN_OFF
                                        { ctx->append(TOKEN_PATROLREAD, $3); }
    | TOKEN_CC setCCor                  { ctx->append(TOKEN_CC, ""); }
    ;

setproprOr
    : setprprop
    | setproprOr setprprop
    ;

setCCor
    : setccprop
    | setCCor setccprop
    ;

setprprop
    : onoffmodePR
    | delay
    | starttime
    | maxconpd
    | includessd
    | uncgfareas
    | excludevd
    ;

setccprop
    : modeCC
    | delay
    | starttime
    | excludevd
    ;

/* "=on" records nothing: patrol read on is said by its mode. */
onoffmodePR
    : TOKEN_EQUAL TOKEN_ON modepr
    | modepr
    ;

modepr
    : TOKEN_MODE TOKEN_EQUAL modeprinfo { ctx->append(TOKEN_MODE, $3); }
    ;

modeprinfo
    : TOKEN_MUXAUTO
    | TOKEN_MANUAL
    ;

modeCC
    : TOKEN_EQUAL cc_off_seq_conc       { ctx->append(TOKEN_MODE, $2); }
    ;

cc_off_seq_conc
    : TOKEN_OFF
    | TOKEN_SEQ
    | TOKEN_CONC
    ;

delay
    : TOKEN_DELAY TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_DELAY, $3); }
    ;

/* year/month/day hour */
starttime
    : TOKEN_STARTTIME TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLASH TOKEN_NUMBER TOKEN_SLASH TOKEN_NUMBER TOKEN_NUMBER
                                        { ctx->append(TOKEN_STARTTIME, $3);
                                          ctx->append(TOKEN_STARTTIME, $5);
                                          ctx->append(TOKEN_STARTTIME, $7);
                                          ctx->append(TOKEN_STARTTIME, $8); }
    ;

maxconpd
    : TOKEN_MAXCONCURRENT_PD TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_MAXCONCURRENT_PD, $3); }
    ;

includessd
    : TOKEN_INCLUDESSDS TOKEN_EQUAL onoff
                                        { ctx->append(TOKEN_INCLUDESSDS, $3); }
    | TOKEN_INCLUDESSDS TOKEN_EQUAL TOKEN_ONLYMIXED
                                        { ctx->append(TOKEN_INCLUDESSDS, $3); }
    ;

uncgfareas
    : TOKEN_UNCFGAREAS TOKEN_EQUAL onoff
                                        { ctx->append(TOKEN_UNCFGAREAS, $3); }
    ;

/* The excluded drives go in 664 options; 682 says what they mean. */
excludevd
    : TOKEN_EXCLUDE_VD TOKEN_EQUAL VDNumberList
                                        { ctx->append(TOKEN_EXCLUDE_VD, $1); }
    | TOKEN_EXCLUDE_VD TOKEN_EQUAL TOKEN_NONE
                                        { ctx->append(TOKEN_EXCLUDE_VD, $3); }
    ;
