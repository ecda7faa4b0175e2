/* Help lines: a help word (help, h or ?) before or after a list of help
 * words, each of which appends one tag code; the closing tag asks for the usage
 * lines (755) or the detailed records (754). The one-word lines version, J,
 * zronly, nolog and logfile ask for the banner or the general help.
 *
 * Conflicts, all resolved by shifting, so that the longer form wins:
 *   - J, zronly, nolog and logfile alone are help lines, not an empty
 *     command with a printer option (4);
 *   - page after a help line belongs to the help line, which takes the
 *     printer options after it (7: one per place where page may follow);
 *   - set mode, securitykey keyid, /cx/..., /cx/ex/... and /cx/mx show are
 *     read as one help word when the next word continues them (5). */
//! conflicts: 16 shift/reduce

hlpOpt
    : TOKEN_HELP
    | TOKEN_HELP_SHT
    | TOKEN_Q_MARK
    ;

pagehelp
    : %empty
    | TOKEN_PAGE                        { ctx->command->setPageLength(20); }
    | TOKEN_PAGE TOKEN_EQUAL valueOpt   { ctx->command->setPageLength(pageLengthOf($3)); }
    ;

HlpSyntaxOpt
    : shwHlpSyntax
    | HlpSyntaxOpt shwHlpSyntax
    ;

showHelp
    : hlpOpt HlpSyntaxOpt pagehelp      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_CMDSYTX);
                                          ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP); }
    | hlpOpt HlpSyntaxOpt TOKEN_TAG_DETAILED pagehelp
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_DETAILED);
                                          ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP); }
    | HlpSyntaxOpt hlpOpt pagehelp      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_CMDSYTX);
                                          ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP); }
    | HlpSyntaxOpt TOKEN_TAG_DETAILED hlpOpt pagehelp
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_DETAILED);
                                          ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP); }
    | hlpOpt pagehelp                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_CMDSYTX);
                                          ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP); }
    | TOKEN_TAG_DETAILED hlpOpt pagehelp
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_DETAILED);
                                          ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP); }
    | hlpOpt TOKEN_TAG_DETAILED pagehelp
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_DETAILED);
                                          ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP); }
    | TOKEN_CLIVERSION                  { ctx->appendNumber(TOKEN_CLIVERSION, TOKEN_CLIVERSION);
                                          ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP); }
    | TOKEN_JSON                        { ctx->appendNumber(TOKEN_HELP_HELP, TOKEN_HELP_HELP);
                                          ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP); }
    | TOKEN_ZRONLY                      { ctx->appendNumber(TOKEN_HELP_HELP, TOKEN_HELP_HELP);
                                          ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP); }
    | TOKEN_NOLOG                       { ctx->appendNumber(TOKEN_HELP_HELP, TOKEN_HELP_HELP);
                                          ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP); }
    | TOKEN_SET_LOG_FILE_NAME           { ctx->appendNumber(TOKEN_HELP_HELP, TOKEN_HELP_HELP);
                                          ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP); }
    ;

StartStopDrvOpTag
    : TOKEN_REBUILD                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_REBUILD); }
    | TOKEN_INITIALIZATION              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_INITIALIZATION); }
    | TOKEN_LOCATE                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_LOCATE); }
    | TOKEN_COPYBACK                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_COPYBACK); }
    | TOKEN_ERASE                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ERASE); }
    | TOKEN_CC                          { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CC); }
    ;

drvStateTag
    : TOKEN_OFFLINE                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_OFFLINE); }
    | TOKEN_JBOD                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_JBOD); }
    | TOKEN_ONLINE                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ONLINE); }
    | TOKEN_MISSING                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MISSING); }
    | TOKEN_GOOD                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_GOOD); }
    | TOKEN_SECURITY                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SECURITY); }
    ;

SetVdOptTag
    : TOKEN_WRITE_CACHE                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_WRITE_CACHE); }
    | TOKEN_RC                          { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_RC); }
    | TOKEN_IOPOLICY                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_IOPOLICY); }
    | TOKEN_ACCPOLICY                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ACCPOLICY); }
    | TOKEN_PDCACHE                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PDCACHE); }
    | TOKEN_NAME                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_NAME); }
    | TOKEN_DS                          { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DS); }
    | TOKEN_AUTOBGI                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_AUTOBGI); }
    | TOKEN_EMULATION_TYPE              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_EMULATION_TYPE); }
    | TOKEN_UNMAP                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_UNMAP); }
    | TOKEN_CACHEBYPASSSIZE             { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CACHEBYPASSSIZE); }
    ;

/* Help words. Most append their own code; object paths the tag of their last
 * object, verbs their verb tag. */
shwHlpSyntax
    : StartStopDrvOpTag
    | drvStateTag
    | SetVdOptTag
    /* The scanner reads "*" as an unknown word, so the wildcard cannot be typed. */
    | TOKEN_ASTERIX                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ASTERIX); }
    | TOKEN_SSDCACHING                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SSDCACHING); }
    | TOKEN_TAG_IT                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_IT); }
    | TOKEN_ENABLEFLUSHWRITEVERIFY      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ENABLEFLUSHWRITEVERIFY); }
    | TOKEN_TAG_CTRL                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_CTRL); }
    | TOKEN_VD                          { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_VD); }
    | TOKEN_TAG_VD                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_VD); }
    | TOKEN_TIERLYN                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TIERLYN); }
    | TOKEN_MIRROR                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MIRROR); }
    | TOKEN_EACH                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_EACH); }
    | TOKEN_PHY_LINK_SPEED              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PHY_LINK_SPEED); }
    | TOKEN_STATE                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_STATE); }
    | TOKEN_MFG                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MFG); }
    | TOKEN_MODE                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MODE); }
    | TOKEN_ADD                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ADD); }
    | TOKEN_SPLIT                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SPLIT); }
    | TOKEN_EXPAND                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_EXPAND); }
    | TOKEN_HIDE                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_HIDE); }
    | TOKEN_HOTSPARE_DRIVE              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_HOTSPARE_DRIVE); }
    | TOKEN_POH                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_POH); }
    | TOKEN_PATROLREAD                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PATROLREAD); }
    | TOKEN_DOWNLOAD                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DOWNLOAD); }
    | TOKEN_FACTORY_SETTINGS            { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_FACTORY_SETTINGS); }
    | TOKEN_SECUREERASE                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SECUREERASE); }
    | TOKEN_BOOTDRIVE                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_BOOTDRIVE); }
    | TOKEN_SANITIZE                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SANITIZE); }
    | TOKEN_REBUILDRATE                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_REBUILDRATE); }
    | TOKEN_ALLOWBOOTWITHPINNEDCACHE    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ALLOWBOOTWITHPINNEDCACHE); }
    | TOKEN_ACTIVITYFORLOCATE           { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ACTIVITYFORLOCATE); }
    | TOKEN_MAUTOENHANCEDIMPORT         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MAUTOENHANCEDIMPORT); }
    | TOKEN_SPINDOWNHSP                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SPINDOWNHSP); }
    | TOKEN_OCR                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_OCR); }
    | TOKEN_SESMULTIPATHCFG             { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SESMULTIPATHCFG); }
    | TOKEN_PERFMODE                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PERFMODE); }
    | TOKEN_PERFMODEVALUES              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PERFMODEVALUES); }
    | TOKEN_PCI                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PCI); }
    | TOKEN_PNPID                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PNPID); }
    | TOKEN_PHY_ERROR_COUNTERS          { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PHY_ERROR_COUNTERS); }
    | TOKEN_PHY_EVENTS                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PHY_EVENTS); }
    | TOKEN_LARGEIOSUPPORT              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_LARGEIOSUPPORT); }
    | TOKEN_LINK_INFO                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_LINK_INFO); }
    | TOKEN_ASSEMBLYNUMBER              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ASSEMBLYNUMBER); }
    | TOKEN_UPDATE_VPD                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_UPDATE_VPD); }
    | TOKEN_SASADD                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SASADD); }
    | TOKEN_SASADDHI                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SASADDHI); }
    | TOKEN_SASADDRESS                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SASADDRESS); }
    | TOKEN_TRACERNUMBER                { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TRACERNUMBER); }
    | TOKEN_BOARDNAME                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_BOARDNAME); }
    | TOKEN_AUTOREBUILD                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_AUTOREBUILD); }
    | TOKEN_LDRESTRICT                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_LDRESTRICT); }
    | TOKEN_AUTOPDCACHE                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_AUTOPDCACHE); }
    | TOKEN_AUTOCONFIG                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_AUTOCONFIG); }
    | TOKEN_CACHEBYPASS                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CACHEBYPASS); }
    | TOKEN_LOADBALANCE                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_LOADBALANCE); }
    | TOKEN_USEFDEONLYENCRYPT           { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_USEFDEONLYENCRYPT); }
    | TOKEN_PRCORRECTCONFGUREDAREAS     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PRCORRECTCONFGUREDAREAS); }
    | TOKEN_ENBL_GHSP                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ENBL_GHSP); }
    | TOKEN_SMARTPOLLINTERVAL           { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SMARTPOLLINTERVAL); }
    | TOKEN_MNCQ                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MNCQ); }
    | TOKEN_CONFIGAUTOBALANCE           { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CONFIGAUTOBALANCE); }
    | TOKEN_MAINTAINPDFAILHISTORY       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MAINTAINPDFAILHISTORY); }
    | TOKEN_RESTOREHOTSPAREONINSERTION  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_RESTOREHOTSPAREONINSERTION); }
    | TOKEN_BATTERYWARNING              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_BATTERYWARNING); }
    | TOKEN_ABORTCCONERROR              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ABORTCCONERROR); }
    | TOKEN_ECCBUCKETSIZE               { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ECCBUCKETSIZE); }
    | TOKEN_ECCBUCKETLEAKRATE           { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ECCBUCKETLEAKRATE); }
    | TOKEN_CACHEFLUSH_INTERVAL         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CACHEFLUSH_INTERVAL); }
    | TOKEN_PATROLREADRATE              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PATROLREADRATE); }
    | TOKEN_BGIRATE                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_BGIRATE); }
    | TOKEN_SGPIOFORCE                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SGPIOFORCE); }
    | TOKEN_CCRATE                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CCRATE); }
    | TOKEN_RECONRATE                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_RECONRATE); }
    | TOKEN_SPINUPDELAY                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SPINUPDELAY); }
    | TOKEN_SPINUPDRVCNT                { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SPINUPDRVCNT); }
    | TOKEN_MCOERCIONMODE               { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MCOERCIONMODE); }
    | TOKEN_BIOS                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_BIOS); }
    | TOKEN_TIME                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TIME); }
    | TOKEN_POWER_MONITORING            { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_POWER_MONITORING); }
    | TOKEN_CTRL_ALARM                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CTRL_ALARM); }
    | TOKEN_FIRMWAREDEVICEORDER         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_FIRMWAREDEVICEORDER); }
    | TOKEN_FOREIGNAUTOIMPORT           { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_FOREIGNAUTOIMPORT); }
    | TOKEN_AUTOBACKPLANE               { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_AUTOBACKPLANE); }
    | TOKEN_DIRECTPDMAPPING             { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DIRECTPDMAPPING); }
    | TOKEN_SUPPORTSSDPATROLREAD        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SUPPORTSSDPATROLREAD); }
    | TOKEN_ENERGYPACK                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ENERGYPACK); }
    | TOKEN_PI                          { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PI); }
    | TOKEN_SUBOEMID                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SUBOEMID); }
    | TOKEN_COLINFO                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_COLINFO); }
    | TOKEN_BBMT                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_BBMT); }
    | TOKEN_ALL                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ALL); }
    | TOKEN_SECURITYKEY                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SECURITYKEY); }
    | TOKEN_OLDSECURITYKEY              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_OLDSECURITYKEY); }
    | TOKEN_TERMLOG                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TERMLOG); }
    | TOKEN_DEQUEUELOG                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DEQUEUELOG); }
    | TOKEN_EVENTS                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_EVENTS); }
    | TOKEN_KEYID                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_KEYID); }
    | TOKEN_INIT                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_INIT); }
    | TOKEN_MIGRATE                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MIGRATE); }
    | TOKEN_BGI                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_BGI); }
    | TOKEN_SYSINFO                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SYSINFO); }
    | TOKEN_PRESERVED_CACHE             { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PRESERVED_CACHE); }
    | TOKEN_EVENTLOG_INFO               { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_EVENTLOG_INFO); }
    | TOKEN_CTRL_CNT                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CTRL_CNT); }
    | TOKEN_DIAG                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DIAG); }
    | TOKEN_DURATION                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DURATION); }
    | TOKEN_STATUS                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_STATUS); }
    | TOKEN_BBU_PROP                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_BBU_PROP); }
    | TOKEN_BBU_GASGAUGEGEEPDATA        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_BBU_GASGAUGEGEEPDATA); }
    | TOKEN_LEARNJOB                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_LEARNJOB); }
    | TOKEN_RETENTIONTEST               { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_RETENTIONTEST); }
    | TOKEN_BADBLOCKS                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_BADBLOCKS); }
    | TOKEN_WBSUPPORT                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_WBSUPPORT); }
    | TOKEN_FLASHERASE                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_FLASHERASE); }
    | TOKEN_SHUTDOWN                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SHUTDOWN); }
    | TOKEN_RESTART                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_RESTART); }
    | TOKEN_TRANSFORM                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TRANSFORM); }
    | TOKEN_FACTORY                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_FACTORY); }
    | TOKEN_MODES                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MODES); }
    | TOKEN_CONFIG_PAGE                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CONFIG_PAGE); }
    | TOKEN_HW_DEVICE                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_HW_DEVICE); }
    | TOKEN_PCI_SET_LINKSPEED           { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PCI_SET_LINKSPEED); }
    | TOKEN_VPD                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_VPD); }
    | TOKEN_PERSISTENTPAGE              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PERSISTENTPAGE); }
    | TOKEN_HOSTACCESS                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_HOSTACCESS); }
    | TOKEN_NVRAM                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_NVRAM); }
    | TOKEN_MEMSCRUBPATTERN             { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MEMSCRUBPATTERN); }
    | TOKEN_MEMSCRUBPATTERNS            { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MEMSCRUBPATTERNS); }
    | TOKEN_SESMONITORING               { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SESMONITORING); }
    | TOKEN_SMARTERROR                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SMARTERROR); }
    | TOKEN_LIMIT_SATA_3G               { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_LIMIT_SATA_3G); }
    | TOKEN_HDDTHERMALPOLLINT           { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_HDDTHERMALPOLLINT); }
    | TOKEN_SSDTHERMALPOLLINT           { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SSDTHERMALPOLLINT); }
    | TOKEN_PERSONALITY                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PERSONALITY); }
    | TOKEN_BEHAVIOR                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_BEHAVIOR); }
    | TOKEN_PROFILE                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PROFILE); }
    | TOKEN_MAINTENANCE                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MAINTENANCE); }
    | TOKEN_FWBOOTREGION                { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_FWBOOTREGION); }
    | TOKEN_IMMEDIATE_IO                { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_IMMEDIATE_IO); }
    | TOKEN_JBODWRITECACHE              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_JBODWRITECACHE); }
    | TOKEN_DRIVEACTIVITY_LED           { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DRIVEACTIVITY_LED); }
    | TOKEN_SMART                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SMART); }
    | TOKEN_PDFAILEVENTS                { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PDFAILEVENTS); }
    | TOKEN_PDFAILEVENT_OPT             { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PDFAILEVENT_OPT); }
    | TOKEN_VFMAP                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_VFMAP); }
    | TOKEN_CONFIG                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CONFIG); }
    | TOKEN_TRANSPORT                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TRANSPORT); }
    | TOKEN_LARGEQDEPTH                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_LARGEQDEPTH); }
    | TOKEN_DEBUG                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DEBUG); }
    | TOKEN_OOB                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_OOB); }
    | TOKEN_CHALLENGEVAL                { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CHALLENGEVAL); }
    | TOKEN_TAG_JBOD                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_JBOD); }
    | TOKEN_SNAPDUMP                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SNAPDUMP); }
    | TOKEN_SAVECOUNT                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SAVECOUNT); }
    | TOKEN_DELAYOCR                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DELAYOCR); }
    | TOKEN_FIRMWARE                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_FIRMWARE); }
    | TOKEN_MPB                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MPB); }
    | TOKEN_PSOC                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PSOC); }
    | TOKEN_FCODE                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_FCODE); }
    | TOKEN_EFIBIOS                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_EFIBIOS); }
    | TOKEN_NVSRAM                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_NVSRAM); }
    | TOKEN_PERCONFPAGE                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PERCONFPAGE); }
    | TOKEN_FWPRODID                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_FWPRODID); }
    | TOKEN_SSID                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SSID); }
    | TOKEN_COMPLETEFLASH               { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_COMPLETEFLASH); }
    | TOKEN_CPLD                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CPLD); }
    | TOKEN_BOOTSERVICES                { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_BOOTSERVICES); }
    | TOKEN_FWBACKUP                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_FWBACKUP); }
    | TOKEN_NVDATA                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_NVDATA); }
    | TOKEN_FLASH                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_FLASH); }
    | TOKEN_RTTDUMP                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_RTTDUMP); }
    | TOKEN_ERRORCOUNTERS               { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_ERRORCOUNTERS); }
    | TOKEN_CLEAR                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CLEAR); }
    | TOKEN_VERIFY                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_VERIFY); }
    | TOKEN_HTB                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_HTB); }
    | TOKEN_SBR                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SBR); }
    | TOKEN_CLOCKMODE                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CLOCKMODE); }
    | TOKEN_JBODHOSTLEDMGMT             { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_JBODHOSTLEDMGMT); }
    | TOKEN_DPM                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DPM); }
    | TOKEN_DPMSTAT                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DPMSTAT); }
    | TOKEN_FAILEDNVMEDEVICES           { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_FAILEDNVMEDEVICES); }
    | TOKEN_REPAIR                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_REPAIR); }
    | TOKEN_EXPORT                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_EXPORT); }
    | TOKEN_SPDM                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SPDM); }
    | TOKEN_NX_ALILOG                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_NX_ALILOG); }
    | TOKEN_DA_SMARTPOLLINTERVAL        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DA_SMARTPOLLINTERVAL); }
    | TOKEN_PREBOOTTRACE                { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PREBOOTTRACE); }
    | TOKEN_PARITYREAD_CACHEBYPASS      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PARITYREAD_CACHEBYPASS); }
    | TOKEN_TEMPERATURE                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TEMPERATURE); }
    | TOKEN_USE_EKMS                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_USE_EKMS); }
    | TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS); }
    | TOKEN_REFCLOCK                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_REFCLOCK); }
    | TOKEN_PERST                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PERST); }
    | TOKEN_EVENT_COUNTERS              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_EVENT_COUNTERS); }
    | TOKEN_OTC                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_OTC); }
    | TOKEN_DB                          { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DB); }
    | TOKEN_DB_REGISTER                 { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DB_REGISTER); }
    | TOKEN_DB_UNREGISTER               { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DB_UNREGISTER); }
    | TOKEN_DB_RELEASE                  { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DB_RELEASE); }
    | TOKEN_DB_READ                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DB_READ); }
    | TOKEN_DB_QUERY                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DB_QUERY); }
    | TOKEN_CAPTURE_SODPLLOGS           { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CAPTURE_SODPLLOGS); }
    | TOKEN_HELP_HELP                   { ctx->append(TOKEN_HELP_HELP, "756"); }
    | TOKEN_SLASH TOKEN_TAG_CTRL        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_CTRL); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_ENCL
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_ENCL); }
    | TOKEN_SLASH TOKEN_TAG_ENCL        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_ENCL); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_ENCL TOKEN_SLASH TOKEN_TAG_SLOT
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_SLOT); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_SLOT
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_SLOT); }
    | TOKEN_SLASH TOKEN_TAG_SLOT        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_SLOT); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_VD
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_VD); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_VD
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_VD); }
    | TOKEN_SLASH TOKEN_TAG_VD          { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_VD); }
    | TOKEN_SLASH TOKEN_VD              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_VD); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_DG
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_DG); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_DGALL
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DGALL); }
    | TOKEN_SLASH TOKEN_DGALL           { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_DGALL); }
    | TOKEN_SLASH TOKEN_TAG_DG          { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_DG); }
    | TOKEN_SET TOKEN_MODE              { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_MODE); }
    | TOKEN_FREESPACE                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_FREESPC); }
    | TOKEN_DEL                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_DEL); }
    | TOKEN_DELETE                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_DEL); }
    | TOKEN_SHOW                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_SHOW); }
    | TOKEN_APPLY                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_APPLY); }
    | TOKEN_SET                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_SET); }
    | TOKEN_GET                         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_GET); }
    | TOKEN_COMPARE                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_COMPARE); }
    | TOKEN_START                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_START); }
    | TOKEN_STOP                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_STOP); }
    | TOKEN_RESUME                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_RESUME); }
    | TOKEN_RESET                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_RESET); }
    | TOKEN_SUSPEND                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_SUSPEND); }
    | TOKEN_FLUSH                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_FLUSH); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_FOREIGN
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_FOREIGN); }
    | TOKEN_SLASH TOKEN_TAG_FOREIGN     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_FOREIGN); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_FOREIGNALL
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_FOREIGNALL); }
    | TOKEN_SLASH TOKEN_FOREIGNALL      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_FOREIGNALL); }
    | TOKEN_IMPORT                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_IMPORT); }
    | TOKEN_PREVIEW                     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_PREVIEW); }
    | TOKEN_PAUSE                       { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_PAUSE); }
    | TOKEN_SPINUP                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_SPINUP); }
    | TOKEN_SPINDOWN                    { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_SPINDOWN); }
    | TOKEN_INSERT                      { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_INSERT); }
    | TOKEN_EXPANSION                   { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_EXPANSION); }
    | TOKEN_SECURITYKEY TOKEN_KEYID     { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_KEYID); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_PHY
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_PHY); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_LANE
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_LANE); }
    | TOKEN_SLASH TOKEN_TAG_PHY         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_PHY); }
    | TOKEN_SLASH TOKEN_TAG_LANE        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_LANE); }
    | TOKEN_SLASH TOKEN_TAG_MX          { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_MX); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_PHY
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PHY); }
    | TOKEN_SLASH TOKEN_PHY             { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_PHY); }
    | TOKEN_SLASH TOKEN_LANE            { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_LANE); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_OBJ_BBU
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_BBU); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_MX TOKEN_SHOW
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SHOW); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_MX
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_MX); }
    | TOKEN_SLASH TOKEN_OBJ_BBU         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_BBU); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_OBJ_DK
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_OBJ_DK); }
    | TOKEN_SLASH TOKEN_OBJ_DK          { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_OBJ_DK); }
    | TOKEN_TRANSFORM TOKEN_IZR         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TRANSFORM); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_TAG_JBOD
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_JBOD); }
    | TOKEN_SLASH TOKEN_TAG_CTRL TOKEN_SLASH TOKEN_JBOD
                                        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_JBOD); }
    | TOKEN_SLASH TOKEN_TAG_JBOD        { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_JBOD); }
    | TOKEN_SLASH TOKEN_JBOD            { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_TAG_JBOD); }
    | TOKEN_CLEAR TOKEN_SSNVRAM         { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_CLEAR);
                                          ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SSNVRAM); }
    | TOKEN_SHOW TOKEN_SSNVRAM          { ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SHOW);
                                          ctx->appendNumber(TOKEN_HELP_TAG, TOKEN_SSNVRAM); }
    ;
