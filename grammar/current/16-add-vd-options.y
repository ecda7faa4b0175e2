/* The options that end a creation command, in any order, repetitions allowed
 * (wb wt appends both; the processor decides). Switches append the word as
 * typed, numbers their digits, the pdcache and ds choices the code of the
 * word chosen. */

VDAddOptLst
    : %empty
    | VDAddOptLst VDAddOpt
    ;

/* The each form takes neither pdperarray, aftervd nor spares. */
VDAddOptLst2
    : %empty
    | VDAddOptLst2 VDAddOpt2
    ;

VDAddOpt
    : OptionForce
    | OptPDPARR
    | optPDCache
    | optEmultype
    | optCachebypass
    | OptDS
    | WriteOpt
    | OtherOpts
    | OptionStrp
    | AftrVD
    | OptSpares
    | OptHostAccess
    ;

VDAddOpt2
    : OptionForce
    | optPDCache
    | optEmultype
    | optCachebypass
    | OptDS
    | WriteOpt
    | OtherOpts
    | OptionStrp
    | OptHostAccess
    ;

onoffs
    : TOKEN_ON                          { $$ = "641"; }
    | TOKEN_OFF                         { $$ = "642"; }
    | TOKEN_DEFAULT                     { $$ = "421"; }
    ;

EmulValue
    : TOKEN_NUMBER
    ;

DSOpts
    : TOKEN_MAX_NOCACH                  { $$ = "705"; }
    | TOKEN_DEFAULT                     { $$ = "421"; }
    | TOKEN_MUXAUTO                     { $$ = "327"; }
    | TOKEN_NONE                        { $$ = "429"; }
    | TOKEN_MAX                         { $$ = "418"; }
    ;

/* A drive that can be secured may join a drive group that is not. */
OptionForce
    : TOKEN_FORCE                       { ctx->append(TOKEN_FORCE, $1); }
    ;

OptPDPARR
    : TOKEN_PD_PER_ARRAY TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_PD_PER_ARRAY, $3); }
    ;

optPDCache
    : TOKEN_PDCACHE TOKEN_EQUAL onoffs  { ctx->append(TOKEN_PDCACHE, $3); }
    ;

optEmultype
    : TOKEN_EMULATION_TYPE TOKEN_EQUAL EmulValue
                                        { ctx->append(TOKEN_EMULATION_TYPE, $3); }
    ;

optCachebypass
    : cbsize cbmode
    ;

OptDS
    : TOKEN_DS TOKEN_EQUAL DSOpts       { ctx->append(TOKEN_DS, $3); }
    ;

OptHostAccess
    : TOKEN_NONSHARED                   { ctx->append(TOKEN_NONSHARED, $1); }
    ;

WriteOpt
    : TOKEN_WB                          { ctx->append(TOKEN_WB, $1); }
    | TOKEN_WT                          { ctx->append(TOKEN_WT, $1); }
    | TOKEN_FWB                         { ctx->append(TOKEN_FWB, $1); }
    | TOKEN_AWB                         { ctx->append(TOKEN_AWB, $1); }
    ;

OtherOpts
    : TOKEN_PI                          { ctx->append(TOKEN_PI, $1); }
    | TOKEN_SED                         { ctx->append(TOKEN_SED, $1); }
    | TOKEN_RA                          { ctx->append(TOKEN_RA, $1); }
    | TOKEN_RAN                         { ctx->append(TOKEN_RAN, $1); }
    | TOKEN_DIO                         { ctx->append(TOKEN_DIO, $1); }
    | TOKEN_CIO                         { ctx->append(TOKEN_CIO, $1); }
    | TOKEN_SECURE                      { ctx->append(TOKEN_SECURE, $1); }
    | TOKEN_CACHEVD                     { ctx->append(TOKEN_CACHEVD, $1); }
    | TOKEN_UNMAP                       { ctx->append(TOKEN_UNMAP, $1); }
    | TOKEN_REUSETARGETID               { ctx->append(TOKEN_REUSETARGETID, $1); }
    ;

OptionStrp
    : TOKEN_STRPSZ TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_STRPSZ, $3); }
    ;

AftrVD
    : TOKEN_AFTERLD TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_AFTERLD, $3); }
    ;

/* The spare drives of the new drive group, closed by their count. */
OptSpares
    : Spares                            { ctx->appendNumber(TOKEN_HOTSPARE, ctx->driveCount); }
    ;
