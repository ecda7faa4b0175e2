/* The controller's properties: /cx show [property...] and /cx show all. The
 * ids of the property form are set as soon as the word after show selects it,
 * before any property option. */

CtrlShow
    : CtrlNum TOKEN_SHOW                { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_INFO); }
      ShowCtrlOptionWithOring
    ;

CtrlShowAll
    : CtrlNum TOKEN_SHOW TOKEN_ALL      { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_SWALL); }
    ;

/* Any number of properties, repetitions allowed, each appended as it is read. */
ShowCtrlOptionWithOring
    : %empty
    | showCtrlOptions ShowCtrlOptionWithOring
    ;

/* One option per property: its own code, empty (ds: the word as typed). */
showCtrlOptions
    : TOKEN_DS                          { ctx->append(TOKEN_DS, $1); }
    | TOKEN_ENABLEFLUSHWRITEVERIFY      { ctx->append(TOKEN_ENABLEFLUSHWRITEVERIFY, ""); }
    | TOKEN_OCR                         { ctx->append(TOKEN_OCR, ""); }
    | TOKEN_SESMULTIPATHCFG             { ctx->append(TOKEN_SESMULTIPATHCFG, ""); }
    | TOKEN_ALLOWBOOTWITHPINNEDCACHE    { ctx->append(TOKEN_ALLOWBOOTWITHPINNEDCACHE, ""); }
    | TOKEN_ACTIVITYFORLOCATE           { ctx->append(TOKEN_ACTIVITYFORLOCATE, ""); }
    | TOKEN_FOREIGNAUTOIMPORT           { ctx->append(TOKEN_FOREIGNAUTOIMPORT, ""); }
    | TOKEN_SPINDOWNHSP                 { ctx->append(TOKEN_SPINDOWNHSP, ""); }
    | TOKEN_PERFMODE                    { ctx->append(TOKEN_PERFMODE, ""); }
    | TOKEN_PERFMODEVALUES              { ctx->append(TOKEN_PERFMODEVALUES, ""); }
    | TOKEN_PCI                         { ctx->append(TOKEN_PCI, ""); }
    | TOKEN_AUTOBACKPLANE               { ctx->append(TOKEN_AUTOBACKPLANE, ""); }
    | TOKEN_COPYBACK                    { ctx->append(TOKEN_COPYBACK, ""); }
    | TOKEN_SASADD                      { ctx->append(TOKEN_SASADD, ""); }
    | TOKEN_SASADDHI                    { ctx->append(TOKEN_SASADDHI, ""); }
    | TOKEN_TRACERNUMBER                { ctx->append(TOKEN_TRACERNUMBER, ""); }
    | TOKEN_BOARDNAME                   { ctx->append(TOKEN_BOARDNAME, ""); }
    | TOKEN_ASSEMBLYNUMBER              { ctx->append(TOKEN_ASSEMBLYNUMBER, ""); }
    | TOKEN_JBOD                        { ctx->append(TOKEN_JBOD, ""); }
    | TOKEN_UNMAP                       { ctx->append(TOKEN_UNMAP, ""); }
    | TOKEN_LARGEIOSUPPORT              { ctx->append(TOKEN_LARGEIOSUPPORT, ""); }
    | TOKEN_AUTOREBUILD                 { ctx->append(TOKEN_AUTOREBUILD, ""); }
    | TOKEN_AUTOPDCACHE                 { ctx->append(TOKEN_AUTOPDCACHE, ""); }
    | TOKEN_AUTOCONFIG                  { ctx->append(TOKEN_AUTOCONFIG, ""); }
    | TOKEN_CACHEBYPASS                 { ctx->append(TOKEN_CACHEBYPASS, ""); }
    | TOKEN_LOADBALANCE                 { ctx->append(TOKEN_LOADBALANCE, ""); }
    | TOKEN_USEFDEONLYENCRYPT           { ctx->append(TOKEN_USEFDEONLYENCRYPT, ""); }
    | TOKEN_PRCORRECTCONFGUREDAREAS     { ctx->append(TOKEN_PRCORRECTCONFGUREDAREAS, ""); }
    | TOKEN_ENBL_GHSP                   { ctx->append(TOKEN_ENBL_GHSP, ""); }
    | TOKEN_SMARTPOLLINTERVAL           { ctx->append(TOKEN_SMARTPOLLINTERVAL, ""); }
    | TOKEN_MNCQ                        { ctx->append(TOKEN_MNCQ, ""); }
    | TOKEN_CONFIGAUTOBALANCE           { ctx->append(TOKEN_CONFIGAUTOBALANCE, ""); }
    | TOKEN_MAINTAINPDFAILHISTORY       { ctx->append(TOKEN_MAINTAINPDFAILHISTORY, ""); }
    | TOKEN_RESTOREHOTSPAREONINSERTION  { ctx->append(TOKEN_RESTOREHOTSPAREONINSERTION, ""); }
    | TOKEN_BATTERYWARNING              { ctx->append(TOKEN_BATTERYWARNING, ""); }
    | TOKEN_ABORTCCONERROR              { ctx->append(TOKEN_ABORTCCONERROR, ""); }
    | TOKEN_ECCBUCKETSIZE               { ctx->append(TOKEN_ECCBUCKETSIZE, ""); }
    | TOKEN_ECCBUCKETLEAKRATE           { ctx->append(TOKEN_ECCBUCKETLEAKRATE, ""); }
    | TOKEN_CACHEFLUSH_INTERVAL         { ctx->append(TOKEN_CACHEFLUSH_INTERVAL, ""); }
    | TOKEN_PATROLREADRATE              { ctx->append(TOKEN_PATROLREADRATE, ""); }
    | TOKEN_BGIRATE                     { ctx->append(TOKEN_BGIRATE, ""); }
    | TOKEN_DPM                         { ctx->append(TOKEN_DPM, ""); }
    | TOKEN_SGPIOFORCE                  { ctx->append(TOKEN_SGPIOFORCE, ""); }
    | TOKEN_CCRATE                      { ctx->append(TOKEN_CCRATE, ""); }
    | TOKEN_CC                          { ctx->append(TOKEN_CC, ""); }
    | TOKEN_PATROLREAD                  { ctx->append(TOKEN_PATROLREAD, ""); }
    | TOKEN_RECONRATE                   { ctx->append(TOKEN_RECONRATE, ""); }
    | TOKEN_SPINUPDRVCNT                { ctx->append(TOKEN_SPINUPDRVCNT, ""); }
    | TOKEN_SPINUPDELAY                 { ctx->append(TOKEN_SPINUPDELAY, ""); }
    | TOKEN_MCOERCIONMODE               { ctx->append(TOKEN_MCOERCIONMODE, ""); }
    | TOKEN_REBUILDRATE                 { ctx->append(TOKEN_REBUILDRATE, ""); }
    | TOKEN_BIOS                        { ctx->append(TOKEN_BIOS, ""); }
    | TOKEN_BOOTDRIVE                   { ctx->append(TOKEN_BOOTDRIVE, ""); }
    | TOKEN_TIME                        { ctx->append(TOKEN_TIME, ""); }
    | TOKEN_CTRL_ALARM                  { ctx->append(TOKEN_CTRL_ALARM, ""); }
    | TOKEN_FIRMWAREDEVICEORDER         { ctx->append(TOKEN_FIRMWAREDEVICEORDER, ""); }
    | TOKEN_DIRECTPDMAPPING             { ctx->append(TOKEN_DIRECTPDMAPPING, ""); }
    | TOKEN_SBR                         { ctx->append(TOKEN_SBR, ""); }
    | TOKEN_SECURITYKEY TOKEN_KEYID     { ctx->append(TOKEN_KEYID, ""); }
    | TOKEN_BADBLOCKS                   { ctx->append(TOKEN_BADBLOCKS, ""); }
    | TOKEN_WBSUPPORT                   { ctx->append(TOKEN_WBSUPPORT, ""); }
    | TOKEN_PI                          { ctx->append(TOKEN_PI, ""); }
    | TOKEN_POWER_MONITORING            { ctx->append(TOKEN_POWER_MONITORING, ""); }
    | TOKEN_SESMONITORING               { ctx->append(TOKEN_SESMONITORING, ""); }
    | TOKEN_SMARTERROR                  { ctx->append(TOKEN_SMARTERROR, ""); }
    | TOKEN_LDRESTRICT                  { ctx->append(TOKEN_LDRESTRICT, ""); }
    | TOKEN_MAINTENANCE                 { ctx->append(TOKEN_MAINTENANCE, ""); }
    | TOKEN_LIMIT_SATA_3G               { ctx->append(TOKEN_LIMIT_SATA_3G, ""); }
    | TOKEN_HDDTHERMALPOLLINT           { ctx->append(TOKEN_HDDTHERMALPOLLINT, ""); }
    | TOKEN_SSDTHERMALPOLLINT           { ctx->append(TOKEN_SSDTHERMALPOLLINT, ""); }
    | TOKEN_PERSONALITY                 { ctx->append(TOKEN_PERSONALITY, ""); }
    | TOKEN_CTRL_IOV                    { ctx->append(TOKEN_CTRL_IOV, ""); }
    | TOKEN_IMMEDIATE_IO                { ctx->append(TOKEN_IMMEDIATE_IO, ""); }
    | TOKEN_DRIVEACTIVITY_LED           { ctx->append(TOKEN_DRIVEACTIVITY_LED, ""); }
    | TOKEN_JBODWRITECACHE              { ctx->append(TOKEN_JBODWRITECACHE, ""); }
    | TOKEN_PDFAILEVENT_OPT             { ctx->append(TOKEN_PDFAILEVENT_OPT, ""); }
    | TOKEN_LARGEQDEPTH                 { ctx->append(TOKEN_LARGEQDEPTH, ""); }
    | TOKEN_LINK_INFO                   { ctx->append(TOKEN_LINK_INFO, ""); }
    | TOKEN_HTB                         { ctx->append(TOKEN_HTB, ""); }
    | TOKEN_JBODHOSTLEDMGMT             { ctx->append(TOKEN_JBODHOSTLEDMGMT, ""); }
    | TOKEN_PARITYREAD_CACHEBYPASS      { ctx->append(TOKEN_PARITYREAD_CACHEBYPASS, ""); }
    | TOKEN_TEMPERATURE                 { ctx->append(TOKEN_TEMPERATURE, ""); }
    | TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS
                                        { ctx->append(TOKEN_OVERRIDE_SLOWARRAYTHRESHOLDS, ""); }
    | TOKEN_REFCLOCK                    { ctx->append(TOKEN_REFCLOCK, ""); }
    | TOKEN_PERST                       { ctx->append(TOKEN_PERST, ""); }
    | TOKEN_CAPTURE_SODPLLOGS           { ctx->append(TOKEN_CAPTURE_SODPLLOGS, ""); }
    ;
