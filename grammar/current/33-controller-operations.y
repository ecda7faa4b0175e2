/* Commands on the system as a whole and on a controller without an object
 * below it: system show and get with their help forms, patrol read control,
 * diagnostics, SAS addresses, memory-scrub patterns, the support log, factory
 * settings, SBR, out-of-band management, and the three /cN set commands whose
 * option lists are in the property and schedule fragments.
 *
 * Conflicts, resolved by shifting: show all, show ctrlcount, get rttdump and
 * get otc are read as the system forms, whose help lines give their tags in
 * an order of their own, rather than as two help words (4). */
//! conflicts: 4 shift/reduce

/* Help forms give three help tags, in the order the help table matches them. */
SystemShow
    : TOKEN_SHOW                        { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SYSTEM_SHOW); }
    | TOKEN_SHOW fileName               { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SYSTEM_SHOW); }
    | TOKEN_SHOW TOKEN_ALL              { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SYSTEM_SHOW);
                                          ctx->append(TOKEN_ALL, ""); }
    | TOKEN_SHOW TOKEN_CTRL_CNT         { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SYSTEM_SHOW);
                                          ctx->append(TOKEN_CTRL_CNT, ""); }
    | TOKEN_SHOW TOKEN_FILEPATH hlpOpt  { ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP);
                                          for (const char* tag : {"687", "759", "755"})
                                              ctx->append(TOKEN_HELP_TAG, tag); }
    | TOKEN_SHOW TOKEN_FILEPATH TOKEN_TAG_DETAILED hlpOpt
                                        { ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP);
                                          for (const char* tag : {"759", "687", "754"})
                                              ctx->append(TOKEN_HELP_TAG, tag); }
    | TOKEN_SHOW TOKEN_ALL hlpOpt       { ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP);
                                          for (const char* tag : {"299", "759", "755"})
                                              ctx->append(TOKEN_HELP_TAG, tag); }
    | TOKEN_SHOW TOKEN_ALL TOKEN_TAG_DETAILED hlpOpt
                                        { ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP);
                                          for (const char* tag : {"299", "759", "754"})
                                              ctx->append(TOKEN_HELP_TAG, tag); }
    | TOKEN_SHOW TOKEN_CTRL_CNT hlpOpt  { ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP);
                                          for (const char* tag : {"652", "759", "755"})
                                              ctx->append(TOKEN_HELP_TAG, tag); }
    | TOKEN_SHOW TOKEN_CTRL_CNT TOKEN_TAG_DETAILED hlpOpt
                                        { ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP);
                                          for (const char* tag : {"652", "759", "754"})
                                              ctx->append(TOKEN_HELP_TAG, tag); }
    ;

SystemGet
    : TOKEN_GET TOKEN_RTTDUMP           { ctx->setIds(TOKEN_GET, TOKEN_CPID_SYSTEM_GET);
                                          ctx->append(TOKEN_RTTDUMP, ""); }
    | TOKEN_GET TOKEN_RTTDUMP hlpOpt    { ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP);
                                          for (const char* tag : {"761", "939", "755"})
                                              ctx->append(TOKEN_HELP_TAG, tag); }
    | TOKEN_GET TOKEN_RTTDUMP TOKEN_TAG_DETAILED hlpOpt
                                        { ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP);
                                          for (const char* tag : {"761", "754", "939"})
                                              ctx->append(TOKEN_HELP_TAG, tag); }
    ;

GetOtc
    : TOKEN_GET TOKEN_OTC folderName    { ctx->setIds(TOKEN_GET, TOKEN_CPID_SYSTEM_GET);
                                          ctx->append(TOKEN_OTC, ""); }
    | TOKEN_GET TOKEN_OTC hlpOpt        { ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP);
                                          for (const char* tag : {"761", "981", "755"})
                                              ctx->append(TOKEN_HELP_TAG, tag); }
    | TOKEN_GET TOKEN_OTC TOKEN_TAG_DETAILED hlpOpt
                                        { ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP);
                                          for (const char* tag : {"761", "754", "981"})
                                              ctx->append(TOKEN_HELP_TAG, tag); }
    ;

folderName
    : %empty
    | TOKEN_FOLDER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_FOLDER, $3); }
    ;

/* Patrol read. */
CtrlStart
    : CtrlNum TOKEN_START TOKEN_PATROLREAD
                                        { ctx->setIds(TOKEN_START, TOKEN_CPID_CTRL_START);
                                          ctx->append(TOKEN_PATROLREAD, ""); }
    ;

CtrlStop
    : CtrlNum TOKEN_STOP CtrlStopOptns  { ctx->command->setCommandId(TOKEN_STOP); }
    ;

CtrlStopOptns
    : TOKEN_PATROLREAD                  { ctx->command->setSubTokenId(TOKEN_CPID_CTRL_STOP);
                                          ctx->append(TOKEN_PATROLREAD, ""); }
    ;

CtrlSuspend
    : CtrlNum TOKEN_PAUSE TOKEN_PATROLREAD
                                        { ctx->setIds(TOKEN_PAUSE, TOKEN_CPID_CTRL_SUSPEND);
                                          ctx->append(TOKEN_PATROLREAD, ""); }
    ;

CtrlResume
    : CtrlNum TOKEN_RESUME TOKEN_PATROLREAD
                                        { ctx->setIds(TOKEN_RESUME, TOKEN_CPID_CTRL_RESUME);
                                          ctx->append(TOKEN_PATROLREAD, ""); }
    ;

/* Diagnostics: with a type they go to the diagnostics-options processor. */
StartDiag
    : CtrlNum TOKEN_START TOKEN_DIAG    { ctx->setIds(TOKEN_START, TOKEN_CPID_CTRL_START_DIAG);
                                          ctx->append(TOKEN_DIAG, ""); }
    | CtrlNum TOKEN_START TOKEN_DIAG durationOpt
                                        { ctx->setIds(TOKEN_START, TOKEN_CPID_CTRL_START_DIAG);
                                          ctx->append(TOKEN_DIAG, ""); }
    ;

StartDiagWithOption
    : CtrlNum TOKEN_START TOKEN_DIAG diagOptions
                                        { ctx->setIds(TOKEN_START, TOKEN_CPID_DIAG_OPTIONS);
                                          ctx->append(TOKEN_DIAG, ""); }
    ;

diagOptions
    : typeOpt
    | durationOpt typeOpt
    ;

durationOpt
    : TOKEN_DURATION TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_DURATION, $3); }
    ;

typeOpt
    : TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_RAID_TYPE, $3); }
    ;

/* SAS addresses. */
SasAddSet
    : CtrlNum TOKEN_SET TOKEN_SASADDRESS TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_SASADDRESS);
                                          ctx->append(TOKEN_SASADDRESS, $5); }
    ;

SashiCtrlOpt
    : CtrlNum TOKEN_SET sashi sasLow    { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS); }
    | CtrlNum TOKEN_SET sashi sasLow TOKEN_DEVICENAME
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS);
                                          ctx->append(TOKEN_DEVICENAME, ""); }
    | CtrlNum TOKEN_SET sashi sasLow TOKEN_METHODPORT
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS);
                                          ctx->append(TOKEN_METHODPORT, ""); }
    ;

sashi
    : TOKEN_SASADDHI TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_SASADDHI, $3); }
    ;

sasLow
    : TOKEN_SASADDLOW TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_SASADDLOW, $3); }
    ;

SasCtrlOpt
    : CtrlNum TOKEN_SET TOKEN_SASADD TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS);
                                          ctx->append(TOKEN_SASADD, $5); }
    | CtrlNum TOKEN_SET TOKEN_SASADD TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT TOKEN_DEVICENAME
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS);
                                          ctx->append(TOKEN_SASADD, $5);
                                          ctx->append(TOKEN_DEVICENAME, ""); }
    | CtrlNum TOKEN_SET TOKEN_SASADD TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT TOKEN_METHODPORT
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS);
                                          ctx->append(TOKEN_SASADD, $5);
                                          ctx->append(TOKEN_METHODPORT, ""); }
    ;

/* Memory-scrub patterns and the support log. */
CtrlMemScrubOper
    : CtrlNum TOKEN_SET TOKEN_MEMSCRUBPATTERN TOKEN_EQUAL TOKEN_NUMBER forceOption
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_MEM_SCRUB);
                                          ctx->append(TOKEN_MEMSCRUBPATTERN, $5); }
    | CtrlNum TOKEN_SHOW TOKEN_MEMSCRUBPATTERNS
                                        { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_MEM_SCRUB);
                                          ctx->append(TOKEN_MEMSCRUBPATTERNS, ""); }
    ;

NxAliLgShow
    : CtrlNum TOKEN_SHOW TOKEN_NX_ALILOG
                                        { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_NX_ALILOG);
                                          ctx->append(TOKEN_NX_ALILOG, ""); }
    ;

/* Factory settings. compare factory carries the set command id. */
CtrlFac
    : CtrlNum TOKEN_SET ctrlFactory TOKEN_DEFAULTS
                                        { ctx->command->setSubTokenId(TOKEN_CPID_SET_FACTORY_DEFAULTS);
                                          ctx->append(TOKEN_DEFAULTS, ""); }
    | CtrlNum TOKEN_SET ctrlFactory CtrlFacSetOptions fileName
                                        { ctx->command->setSubTokenId(TOKEN_CPID_SET_FACTORY_SETTINGS); }
    | CtrlNum TOKEN_COMPARE TOKEN_FACTORY fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_FACTORY_SETTINGS);
                                          ctx->append(TOKEN_COMPARE, ""); }
    ;

/* set factory: the command id and 845 come before the rest is read. */
ctrlFactory
    : TOKEN_FACTORY                     { ctx->command->setCommandId(TOKEN_SET);
                                          ctx->append(TOKEN_FACTORY, ""); }
    ;

CtrlFacSetOptions
    : %empty
    | TOKEN_SETPCIDATA                  { ctx->append(TOKEN_SETPCIDATA, ""); }
    | TOKEN_SETMFGDATA                  { ctx->append(TOKEN_SETMFGDATA, ""); }
    | TOKEN_SETMFCDATA                  { ctx->append(TOKEN_SETMFCDATA, ""); }
    | TOKEN_SASADDRESS                  { ctx->append(TOKEN_SASADDRESS, ""); }
    ;

StSetSbr
    : CtrlNum TOKEN_SET TOKEN_SBR       { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS);
                                          ctx->append(TOKEN_SBR, ""); }
    | CtrlNum TOKEN_SET TOKEN_SBR pathNameFwType
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS);
                                          ctx->append(TOKEN_SBR, ""); }
    ;

/* The controller property and schedule commands: the ids are set before
 * their option lists are read. */
CtrlSet
    : CtrlNum TOKEN_SET ctrlPropertyIds SetCtrlOptionWithOring
    ;

ItCtrlSet
    : CtrlNum TOKEN_SET ctrlPropertyIds SetItCtrlOptionWithOring
    ;

SetSchd
    : CtrlNum TOKEN_SET ctrlPropertyIds setScheduling
    ;

/* One symbol for the three: the first option word alone decides the path. */
ctrlPropertyIds
    : %empty                            { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS); }
    ;

/* Out-of-band management. The option 147 holds the mode's first word as
 * typed: pcie, or i for i2c, which is scanned as "i", 2 and "c". */
oobCtrlOpt
    : CtrlNum TOKEN_SET TOKEN_OOB TOKEN_MODE TOKEN_EQUAL TOKEN_PCIE
      TOKEN_PAYLOAD TOKEN_EQUAL TOKEN_NUMBER TOKEN_PACKET TOKEN_EQUAL TOKEN_NUMBER spdmOpt pldmOpt
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_OOBINFO);
                                          ctx->append(TOKEN_SET, $6);
                                          ctx->append(TOKEN_PAYLOAD, $9);
                                          ctx->append(TOKEN_PACKET, $12); }
    | CtrlNum TOKEN_SET TOKEN_OOB TOKEN_MODE TOKEN_EQUAL TOKEN_I i2cNumber TOKEN_OBJ_CONTROLLER
      TOKEN_PAYLOAD TOKEN_EQUAL TOKEN_NUMBER TOKEN_PACKET TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_OOBINFO);
                                          ctx->append(TOKEN_SET, $6);
                                          ctx->append(TOKEN_PAYLOAD, $11);
                                          ctx->append(TOKEN_PACKET, $14); }
    | CtrlNum TOKEN_SHOW TOKEN_OOB      { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_OOBINFO);
                                          ctx->append(TOKEN_SHOW, ""); }
    ;

spdmOpt
    : %empty
    | TOKEN_SPDM TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_SPDM, $3); }
    ;

pldmOpt
    : %empty
    | TOKEN_PLDM TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_PLDM, $3); }
    ;

/* Only i2c is a mode: any other number between i and c is refused. */
i2cNumber
    : TOKEN_NUMBER                      { ctx->append(TOKEN_I, $1);
                                          KeyValueListHandle options(ctx->command);
                                          if (keyValueToNumber(options.getKeyValue(TOKEN_I)) != 2)
                                              REFUSE(kInvalidObject); }
    ;
