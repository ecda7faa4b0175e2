/* The property lists of /cN set: any number of RAID controller properties in
 * any order (SetCtrlOptionWithOring), or exactly one HBA property
 * (SetItCtrlOptionWithOring). Every property appends its options when it is
 * reduced, its inner symbols first, so the options follow the typed order.
 *
 * refclk and perst belong to both lists. Typed first they take the HBA path,
 * so such a command carries one option only; after a RAID property they
 * continue the RAID list. The RAID list therefore cannot begin with them. */

SetCtrlOptionWithOring
    : SetCtrlOptionFirst
    | SetCtrlOptionWithOring SetCtrlOption
    ;

SetCtrlOption
    : SetCtrlOptionFirst
    | ctrlHbaSharedOption
    ;

SetItCtrlOptionWithOring
    : ctrlHbaOnlyOption
    | ctrlHbaSharedOption
    ;

SetCtrlOptionFirst
    : ctrlOnOffProperty
    | ctrlNumberProperty
    | ctrlBiosErrorProperty
    | TOKEN_SPINDOWNHSP TOKEN_EQUAL nxenDisableOptions
                                        { ctx->append(TOKEN_SPINDOWNHSP, $3); }
    | TOKEN_PERFMODE TOKEN_EQUAL TOKEN_NUMBER ctrlPerfModeOpt
                                        { ctx->append(TOKEN_PERFMODE, $3); }
    /* The keyword itself as the value: only tuning values are given. */
    | TOKEN_PERFMODE ctrlPerfModeOpt    { ctx->append(TOKEN_PERFMODE, $1); }
    | TOKEN_COPYBACK TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_COPYBACK, $3); }
      copyBackType
    | TOKEN_JBOD TOKEN_EQUAL nxOnOffOptions TOKEN_FORCE
                                        { ctx->append(TOKEN_JBOD, $3);
                                          ctx->append(TOKEN_FORCE, ""); }
    | TOKEN_AUTOPDCACHE TOKEN_EQUAL AutoCacheOpts
                                        { ctx->append(TOKEN_AUTOPDCACHE, ""); }
    | TOKEN_AUTOCONFIG TOKEN_EQUAL AutoCacheOpts useCurrentOpt
                                        { ctx->append(TOKEN_AUTOCONFIG, ""); }
    | TOKEN_AUTOCONFIG TOKEN_EQUAL AutoCacheOpts epdConfigOptions
                                        { ctx->append(TOKEN_AUTOCONFIG, ""); }
    | TOKEN_AUTOCONFIG epdConfigOptions { ctx->append(TOKEN_AUTOCONFIG, ""); }
    | TOKEN_LDRESTRICT TOKEN_EQUAL ldLimitOpt
                                        { ctx->append(TOKEN_LDRESTRICT, $3); }
    | TOKEN_ENBL_GHSP TOKEN_STATE TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_ENBL_GHSP, $4); }
    | TOKEN_ENBL_GHSP TOKEN_STATE TOKEN_EQUAL nxOnOffOptions eghsCtrlOptions
                                        { ctx->append(TOKEN_ENBL_GHSP, $4); }
    | TOKEN_ENBL_GHSP eghsCtrlOptions
    | TOKEN_BIOS TOKEN_STATE TOKEN_EQUAL onoff
                                        { ctx->append(TOKEN_BIOS, $4); }
    | TOKEN_BIOS TOKEN_STATE TOKEN_EQUAL onoff ctrlBiosOpt
                                        { ctx->append(TOKEN_BIOS, $4); }
    | TOKEN_BIOS ctrlBiosOpt
    | TOKEN_TIME TOKEN_EQUAL timeOpt
    | TOKEN_CTRL_ALARM TOKEN_EQUAL alarmOpt
                                        { ctx->append(TOKEN_CTRL_ALARM, $3); }
    | TOKEN_AUTOBACKPLANE TOKEN_MODE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_AUTOBACKPLANE, $4); }
    | TOKEN_AUTOBACKPLANE TOKEN_EXPOSE TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_EXPOSE, $4); }
    | TOKEN_AUTOBACKPLANE TOKEN_MODE TOKEN_EQUAL TOKEN_NUMBER TOKEN_EXPOSE TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_AUTOBACKPLANE, $4);
                                          ctx->append(TOKEN_EXPOSE, $7); }
    | TOKEN_PI TOKEN_STATE TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_PI, $4); }
    | TOKEN_PI TOKEN_IMPORT TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_IMPORT, $4); }
    | TOKEN_PI TOKEN_STATE TOKEN_EQUAL nxOnOffOptions TOKEN_IMPORT TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_PI, $4);
                                          ctx->append(TOKEN_IMPORT, $7); }
    | TOKEN_PI TOKEN_IMPORT TOKEN_EQUAL nxOnOffOptions TOKEN_STATE TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_IMPORT, $4);
                                          ctx->append(TOKEN_PI, $7); }
    | TOKEN_MAINTENANCE TOKEN_MODE TOKEN_EQUAL maintenanceModeType
                                        { ctx->append(TOKEN_MAINTENANCE, $4); }
    | TOKEN_JBODWRITECACHE TOKEN_EQUAL jbodWrCacheOpt
                                        { ctx->append(TOKEN_JBODWRITECACHE, $3); }
    | TOKEN_PDFAILEVENT_OPT setpdfailOpt
                                        { ctx->append(TOKEN_PDFAILEVENT_OPT, ""); }
    | TOKEN_LINK_INFO setlinkCfgOpt     { ctx->append(TOKEN_LINK_INFO, ""); }
    | TOKEN_DEBUG TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_NUMBER debugCommand
                                        { ctx->append(TOKEN_DEBUG, "");
                                          ctx->append(TOKEN_RAID_TYPE, $4); }
    | TOKEN_DEBUG debugReset            { ctx->append(TOKEN_DEBUG, ""); }
    | TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS TOKEN_EQUAL TOKEN_OFF
                                        { ctx->append(TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, $3); }
    | TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS TOKEN_EQUAL TOKEN_ON forceOption
                                        { ctx->append(TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, $3); }
    | SetCtrlDS
    ;

/* Properties set to the typed on or off word, under their own code. */
ctrlOnOffProperty
    : TOKEN_ALLOWBOOTWITHPINNEDCACHE TOKEN_EQUAL nxOnOffOptions { ctx->append(TOKEN_ALLOWBOOTWITHPINNEDCACHE, $3); }
    | TOKEN_ACTIVITYFORLOCATE TOKEN_EQUAL nxOnOffOptions        { ctx->append(TOKEN_ACTIVITYFORLOCATE, $3); }
    | TOKEN_MAUTOENHANCEDIMPORT TOKEN_EQUAL nxOnOffOptions      { ctx->append(TOKEN_MAUTOENHANCEDIMPORT, $3); }
    | TOKEN_OCR TOKEN_EQUAL nxOnOffOptions                      { ctx->append(TOKEN_OCR, $3); }
    | TOKEN_ENABLEFLUSHWRITEVERIFY TOKEN_EQUAL nxOnOffOptions   { ctx->append(TOKEN_ENABLEFLUSHWRITEVERIFY, $3); }
    | TOKEN_SESMULTIPATHCFG TOKEN_EQUAL nxOnOffOptions          { ctx->append(TOKEN_SESMULTIPATHCFG, $3); }
    | TOKEN_JBOD TOKEN_EQUAL nxOnOffOptions                     { ctx->append(TOKEN_JBOD, $3); }
    | TOKEN_UNMAP TOKEN_EQUAL nxOnOffOptions                    { ctx->append(TOKEN_UNMAP, $3); }
    | TOKEN_LARGEIOSUPPORT TOKEN_EQUAL nxOnOffOptions           { ctx->append(TOKEN_LARGEIOSUPPORT, $3); }
    | TOKEN_AUTOREBUILD TOKEN_EQUAL nxOnOffOptions              { ctx->append(TOKEN_AUTOREBUILD, $3); }
    | TOKEN_CACHEBYPASS TOKEN_EQUAL nxOnOffOptions              { ctx->append(TOKEN_CACHEBYPASS, $3); }
    | TOKEN_LOADBALANCE TOKEN_EQUAL nxOnOffOptions              { ctx->append(TOKEN_LOADBALANCE, $3); }
    | TOKEN_USEFDEONLYENCRYPT TOKEN_EQUAL nxOnOffOptions        { ctx->append(TOKEN_USEFDEONLYENCRYPT, $3); }
    | TOKEN_PRCORRECTCONFGUREDAREAS TOKEN_EQUAL nxOnOffOptions  { ctx->append(TOKEN_PRCORRECTCONFGUREDAREAS, $3); }
    | TOKEN_MNCQ TOKEN_EQUAL nxOnOffOptions                     { ctx->append(TOKEN_MNCQ, $3); }
    | TOKEN_CONFIGAUTOBALANCE TOKEN_EQUAL nxOnOffOptions        { ctx->append(TOKEN_CONFIGAUTOBALANCE, $3); }
    | TOKEN_MAINTAINPDFAILHISTORY TOKEN_EQUAL nxOnOffOptions    { ctx->append(TOKEN_MAINTAINPDFAILHISTORY, $3); }
    | TOKEN_RESTOREHOTSPAREONINSERTION TOKEN_EQUAL nxOnOffOptions { ctx->append(TOKEN_RESTOREHOTSPAREONINSERTION, $3); }
    | TOKEN_BATTERYWARNING TOKEN_EQUAL nxOnOffOptions           { ctx->append(TOKEN_BATTERYWARNING, $3); }
    | TOKEN_ABORTCCONERROR TOKEN_EQUAL nxOnOffOptions           { ctx->append(TOKEN_ABORTCCONERROR, $3); }
    | TOKEN_SGPIOFORCE TOKEN_EQUAL nxOnOffOptions               { ctx->append(TOKEN_SGPIOFORCE, $3); }
    | TOKEN_FIRMWAREDEVICEORDER TOKEN_EQUAL nxOnOffOptions      { ctx->append(TOKEN_FIRMWAREDEVICEORDER, $3); }
    | TOKEN_FOREIGNAUTOIMPORT TOKEN_EQUAL nxOnOffOptions        { ctx->append(TOKEN_FOREIGNAUTOIMPORT, $3); }
    | TOKEN_DIRECTPDMAPPING TOKEN_EQUAL nxOnOffOptions          { ctx->append(TOKEN_DIRECTPDMAPPING, $3); }
    | TOKEN_SUPPORTSSDPATROLREAD TOKEN_EQUAL nxOnOffOptions     { ctx->append(TOKEN_SUPPORTSSDPATROLREAD, $3); }
    | TOKEN_IMMEDIATE_IO TOKEN_EQUAL nxOnOffOptions             { ctx->append(TOKEN_IMMEDIATE_IO, $3); }
    | TOKEN_SESMONITORING TOKEN_EQUAL nxOnOffOptions            { ctx->append(TOKEN_SESMONITORING, $3); }
    | TOKEN_SMARTERROR TOKEN_EQUAL nxOnOffOptions               { ctx->append(TOKEN_SMARTERROR, $3); }
    | TOKEN_DRIVEACTIVITY_LED TOKEN_EQUAL nxOnOffOptions        { ctx->append(TOKEN_DRIVEACTIVITY_LED, $3); }
    | TOKEN_LIMIT_SATA_3G TOKEN_EQUAL nxOnOffOptions            { ctx->append(TOKEN_LIMIT_SATA_3G, $3); }
    | TOKEN_LARGEQDEPTH TOKEN_EQUAL nxOnOffOptions              { ctx->append(TOKEN_LARGEQDEPTH, $3); }
    | TOKEN_JBODHOSTLEDMGMT TOKEN_EQUAL nxOnOffOptions          { ctx->append(TOKEN_JBODHOSTLEDMGMT, $3); }
    | TOKEN_PARITYREAD_CACHEBYPASS TOKEN_EQUAL nxOnOffOptions   { ctx->append(TOKEN_PARITYREAD_CACHEBYPASS, $3); }
    | TOKEN_CAPTURE_SODPLLOGS TOKEN_EQUAL nxOnOffOptions        { ctx->append(TOKEN_CAPTURE_SODPLLOGS, $3); }
    ;

/* Properties set to the typed number, under their own code. */
ctrlNumberProperty
    : TOKEN_REBUILDRATE TOKEN_EQUAL TOKEN_NUMBER                { ctx->append(TOKEN_REBUILDRATE, $3); }
    | TOKEN_PERFMODE TOKEN_EQUAL TOKEN_NUMBER                   { ctx->append(TOKEN_PERFMODE, $3); }
    | TOKEN_SMARTPOLLINTERVAL TOKEN_EQUAL TOKEN_NUMBER          { ctx->append(TOKEN_SMARTPOLLINTERVAL, $3); }
    | TOKEN_SMARTPOLLINTERVAL TOKEN_EQUAL TOKEN_NEGATIVE_NUMBER { ctx->append(TOKEN_SMARTPOLLINTERVAL, $3); }
    | TOKEN_ECCBUCKETSIZE TOKEN_EQUAL TOKEN_NUMBER              { ctx->append(TOKEN_ECCBUCKETSIZE, $3); }
    | TOKEN_ECCBUCKETLEAKRATE TOKEN_EQUAL TOKEN_NUMBER          { ctx->append(TOKEN_ECCBUCKETLEAKRATE, $3); }
    | TOKEN_CACHEFLUSH_INTERVAL TOKEN_EQUAL TOKEN_NUMBER        { ctx->append(TOKEN_CACHEFLUSH_INTERVAL, $3); }
    | TOKEN_PATROLREADRATE TOKEN_EQUAL TOKEN_NUMBER             { ctx->append(TOKEN_PATROLREADRATE, $3); }
    | TOKEN_BGIRATE TOKEN_EQUAL TOKEN_NUMBER                    { ctx->append(TOKEN_BGIRATE, $3); }
    | TOKEN_CCRATE TOKEN_EQUAL TOKEN_NUMBER                     { ctx->append(TOKEN_CCRATE, $3); }
    | TOKEN_RECONRATE TOKEN_EQUAL TOKEN_NUMBER                  { ctx->append(TOKEN_RECONRATE, $3); }
    | TOKEN_SPINUPDELAY TOKEN_EQUAL TOKEN_NUMBER                { ctx->append(TOKEN_SPINUPDELAY, $3); }
    | TOKEN_SPINUPDRVCNT TOKEN_EQUAL TOKEN_NUMBER               { ctx->append(TOKEN_SPINUPDRVCNT, $3); }
    | TOKEN_MCOERCIONMODE TOKEN_EQUAL TOKEN_NUMBER              { ctx->append(TOKEN_MCOERCIONMODE, $3); }
    | TOKEN_HDDTHERMALPOLLINT TOKEN_EQUAL TOKEN_NUMBER          { ctx->append(TOKEN_HDDTHERMALPOLLINT, $3); }
    | TOKEN_SSDTHERMALPOLLINT TOKEN_EQUAL TOKEN_NUMBER          { ctx->append(TOKEN_SSDTHERMALPOLLINT, $3); }
    ;

/* The BIOS error modes as properties of their own, set to on or off. */
ctrlBiosErrorProperty
    : TOKEN_STOPONERROR TOKEN_EQUAL onoff                       { ctx->append(TOKEN_STOPONERROR, $3); }
    | TOKEN_HEADLESSCONTINUEONERROR TOKEN_EQUAL onoff           { ctx->append(TOKEN_HEADLESSCONTINUEONERROR, $3); }
    | TOKEN_HEADLESSAFEMODE TOKEN_EQUAL onoff                   { ctx->append(TOKEN_HEADLESSAFEMODE, $3); }
    ;

/* The two options that RAID controllers and HBAs share. */
ctrlHbaSharedOption
    : TOKEN_REFCLOCK TOKEN_EQUAL TOKEN_NUMBER                   { ctx->append(TOKEN_REFCLOCK, $3); }
    | TOKEN_PERST TOKEN_EQUAL TOKEN_NUMBER                      { ctx->append(TOKEN_PERST, $3); }
    ;

/* HBA properties; the trace-buffer sizes always come as max, min, decrement. */
ctrlHbaOnlyOption
    : TOKEN_ASSEMBLYNUMBER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_ASSEMBLYNUMBER, $3); }
    | TOKEN_TRACERNUMBER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_TRACERNUMBER, $3); }
    | TOKEN_HTB htbSizes
    | TOKEN_HTB TOKEN_EQUAL TOKEN_ON htbSizes
    | TOKEN_HTB TOKEN_EQUAL TOKEN_OFF   { ctx->append(TOKEN_HTB, "642"); }
    ;

htbSizes
    : TOKEN_HTB_MAX TOKEN_EQUAL TOKEN_NUMBER TOKEN_HTB_MIN TOKEN_EQUAL TOKEN_NUMBER
      TOKEN_HTB_DEC_SIZE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_HTB, "641");
                                          ctx->append(TOKEN_HTB_MAX, $3);
                                          ctx->append(TOKEN_HTB_MIN, $6);
                                          ctx->append(TOKEN_HTB_DEC_SIZE, $9); }
    ;

/* Tuning values of perfmode: one of them, or one of the listed pairs. */
ctrlPerfModeOpt
    : maxflushOpt
    | numIOOrderOpt
    | maxPDLatOpt
    | maxflushOpt numIOOrderOpt
    | numIOOrderOpt maxflushOpt
    | maxPDLatOpt maxflushOpt
    | maxflushOpt maxPDLatOpt
    ;

maxflushOpt
    : TOKEN_MAXFLUSHLINES TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_MAXFLUSHLINES, $3); }
    ;

numIOOrderOpt
    : TOKEN_NUMIOSTOORDER TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_NUMIOSTOORDER, $3); }
    ;

maxPDLatOpt
    : TOKEN_MAXPDLATENCYMS TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_MAXPDLATENCYMS, $3); }
    ;

copyBackType
    : TOKEN_RAID_TYPE TOKEN_EQUAL copyBackOptions
                                        { ctx->append(TOKEN_RAID_TYPE, $3); }
    ;

copyBackOptions
    : TOKEN_ALL
    | TOKEN_SMART_SSD
    | TOKEN_SMART_HDD
    | TOKEN_CTRL
    ;

ldLimitOpt
    : TOKEN_MAX
    | TOKEN_DEFAULT
    ;

eghsCtrlOptions
    : eghsSmarterOpt
    | eghsUGOption
    | eghsSmarterOpt eghsUGOption
    | eghsUGOption eghsSmarterOpt
    ;

eghsUGOption
    : TOKEN_ENBL_UG TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_ENBL_UG, $3); }
    ;

eghsSmarterOpt
    : TOKEN_ENBL_SMARTER TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_ENBL_SMARTER, $3); }
    ;

ctrlBiosOpt
    : BIOSModeOpt
    | BiosAbsOpt
    | BIOSModeOpt BiosAbsOpt
    | BiosAbsOpt BIOSModeOpt
    | BiosDevExp
    ;

/* The BIOS mode is stored as the code of the chosen mode word. */
BIOSModeOpt
    : TOKEN_MODE TOKEN_EQUAL TOKEN_STOPONERROR            { ctx->append(TOKEN_BIOSMODE, "181"); }
    | TOKEN_MODE TOKEN_EQUAL TOKEN_BYPASSERROR            { ctx->append(TOKEN_BIOSMODE, "182"); }
    | TOKEN_MODE TOKEN_EQUAL TOKEN_HEADLESSCONTINUEONERROR { ctx->append(TOKEN_BIOSMODE, "504"); }
    | TOKEN_MODE TOKEN_EQUAL TOKEN_HEADLESSAFEMODE        { ctx->append(TOKEN_BIOSMODE, "505"); }
    ;

BiosAbsOpt
    : TOKEN_ABS TOKEN_EQUAL onoff       { ctx->append(TOKEN_ABS, $3); }
    ;

BiosDevExp
    : TOKEN_DEVICEEXPOSURE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_DEVICEEXPOSURE, $3); }
    ;

/* A date number and hh:mm:ss as four options in typed order, or systemtime. */
timeOpt
    : TOKEN_NUMBER TOKEN_NUMBER TOKEN_COLON TOKEN_NUMBER TOKEN_COLON TOKEN_NUMBER
                                        { ctx->append(TOKEN_TIME, $1);
                                          ctx->append(TOKEN_TIME, $2);
                                          ctx->append(TOKEN_TIME, $4);
                                          ctx->append(TOKEN_TIME, $6); }
    | TOKEN_SYSTEMTIME                  { ctx->append(TOKEN_TIME, $1); }
    ;

alarmOpt
    : TOKEN_ON
    | TOKEN_OFF
    | TOKEN_SILENCE
    ;

maintenanceModeType
    : TOKEN_NORMAL
    | TOKEN_NODEVICES
    ;

jbodWrCacheOpt
    : TOKEN_ON
    | TOKEN_OFF
    | TOKEN_DEFAULT
    ;

setpdfailOpt
    : pdFailprop
    | setpdfailOpt pdFailprop
    ;

pdFailprop
    : TOKEN_DETECTION_TYPE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_DETECTION_TYPE, $3); }
    | TOKEN_CORRECTIVE_ACTION TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_CORRECTIVE_ACTION, $3); }
    | TOKEN_ERROR_THRESOLD TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_ERROR_THRESOLD, $3); }
    ;

/* The connector names one by one, then the whole typed list once more. */
setlinkCfgOpt
    : TOKEN_CONNECTOR_NAME TOKEN_EQUAL LinkAlphaNum TOKEN_LINK_CONFIG_ID TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_CONNECTOR_NAME, $3);
                                          ctx->append(TOKEN_LINK_CONFIG_ID, $6); }
    | TOKEN_LINK_CONFIG_ID TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_LINK_CONFIG_ID, $3); }
    ;

debugCommand
    : debugOpt
    | debugOpt debugLevel
    ;

debugOpt
    : TOKEN_OPTION TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_OPTION, $3); }
    ;

debugLevel
    : TOKEN_LEVEL TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_LEVEL, $3); }
    ;

debugReset
    : TOKEN_RESET TOKEN_ALL             { ctx->append(TOKEN_RESET, ""); }
    ;
