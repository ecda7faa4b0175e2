/* Controller maintenance: firmware and component downloads, flash erase,
 * restart, shutdown, the PCI link speed, the transform to the integrated
 * personality, the preserved cache of virtual drives and the cache flush. */

/* The processor id set after "download" stands unless fwtype=2 (the gas-gauge
 * image) replaces it, or a package file does. */
FlashCtrlFw
    : CtrlNum ctrlFwFlashOpt
    ;

ctrlFwFlashOpt
    : TOKEN_DOWNLOAD                    { ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_CTRL_FWFLASH); }
      ctrlFwFlashOption optionDownloadForce
    ;

/* The flag options append in this fixed order, which is not always the order
 * typed; after an image word, noreset carries the file keyword as typed. */
ctrlFwFlashOption
    : pathNameFwType
    | TOKEN_BIOS pathNameFwType         { ctx->append(TOKEN_BIOS, ""); }
    | TOKEN_BIOS pathNameFwType TOKEN_NORESET
                                        { ctx->append(TOKEN_BIOS, "");
                                          ctx->append(TOKEN_NORESET, $2); }
    | TOKEN_EFIBIOS pathNameFwType      { ctx->append(TOKEN_EFIBIOS, ""); }
    | TOKEN_EFIBIOS pathNameFwType TOKEN_NORESET
                                        { ctx->append(TOKEN_EFIBIOS, "");
                                          ctx->append(TOKEN_NORESET, $2); }
    | TOKEN_CPLD pathNameFwType         { ctx->append(TOKEN_CPLD, ""); }
    | TOKEN_CPLD pathNameFwType TOKEN_NORESET
                                        { ctx->append(TOKEN_CPLD, "");
                                          ctx->append(TOKEN_NORESET, $2); }
    | TOKEN_PSOC pathNameFwType         { ctx->append(TOKEN_PSOC, ""); }
    | TOKEN_FCODE pathNameFwType        { ctx->append(TOKEN_FCODE, ""); }
    | TOKEN_FCODE pathNameFwType TOKEN_NORESET
                                        { ctx->append(TOKEN_FCODE, "");
                                          ctx->append(TOKEN_NORESET, $2); }
    | pathNameFwType TOKEN_NORESET      { ctx->append(TOKEN_NORESET, ""); }
    | pathNameFwType TOKEN_NOSIGCHK     { ctx->append(TOKEN_NOSIGCHK, $2); }
    | pathNameFwType TOKEN_NOVERCHK     { ctx->append(TOKEN_NOVERCHK, $2); }
    | pathNameFwType TOKEN_RESETNOW     { ctx->append(TOKEN_RESETNOW, $2); }
    | pathNameFwType TOKEN_MASTERBB     { ctx->append(TOKEN_MASTERBB, $2); }
    | pathNameFwType TOKEN_NOSIGCHK TOKEN_NOVERCHK
                                        { ctx->append(TOKEN_NOSIGCHK, $2);
                                          ctx->append(TOKEN_NOVERCHK, $3); }
    | pathNameFwType TOKEN_NOVERCHK TOKEN_NORESET
                                        { ctx->append(TOKEN_NOVERCHK, $2);
                                          ctx->append(TOKEN_NORESET, $3); }
    | pathNameFwType TOKEN_NORESET TOKEN_NOVERCHK
                                        { ctx->append(TOKEN_NORESET, $2);
                                          ctx->append(TOKEN_NOVERCHK, $3); }
    | pathNameFwType TOKEN_NOVERCHK TOKEN_NOSIGCHK
                                        { ctx->append(TOKEN_NOSIGCHK, $3);
                                          ctx->append(TOKEN_NOVERCHK, $2); }
    | pathNameFwType TOKEN_RESETNOW TOKEN_NOVERCHK
                                        { ctx->append(TOKEN_RESETNOW, $2);
                                          ctx->append(TOKEN_NOVERCHK, $3); }
    | pathNameFwType TOKEN_RESETNOW TOKEN_NOSIGCHK
                                        { ctx->append(TOKEN_NOSIGCHK, $3);
                                          ctx->append(TOKEN_RESETNOW, $2); }
    | pathNameFwType TOKEN_RESETNOW TOKEN_NOVERCHK TOKEN_NOSIGCHK
                                        { ctx->append(TOKEN_RESETNOW, $2);
                                          ctx->append(TOKEN_NOVERCHK, $3);
                                          ctx->append(TOKEN_NOSIGCHK, $4); }
    | pathNameFwType TOKEN_RESETNOW TOKEN_NOSIGCHK TOKEN_NOVERCHK
                                        { ctx->append(TOKEN_NOSIGCHK, $3);
                                          ctx->append(TOKEN_RESETNOW, $2);
                                          ctx->append(TOKEN_NOVERCHK, $4); }
    | fileName TOKEN_PACKAGE            { ctx->append(TOKEN_PACKAGE, $2);
                                          ctx->command->setSubTokenId(TOKEN_CPID_CTRL_FWPAKFLASH); }
    ;

optionDownloadForce
    : %empty
    | TOKEN_FORCE                       { ctx->append(TOKEN_FORCE, $1); }
    | TOKEN_FORCE_HCB                   { ctx->append(TOKEN_FORCE_HCB, $1); }
    | TOKEN_FORCECLOSE                  { ctx->append(TOKEN_FORCECLOSE, $1); }
    ;

/* Both images at once or one image file; the form's own processor id wins
 * over the one fwtype=2 sets. */
FlashCompleteCtrlFw
    : CtrlNum TOKEN_DOWNLOAD TOKEN_COMPLETEFLASH pathNameOneFwType pathNameTwoFwType
                                        { ctx->append(TOKEN_COMPLETEFLASH, "");
                                          ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_COMPLETE_CTRL_FWFLASH); }
    | CtrlNum TOKEN_DOWNLOAD TOKEN_COMPLETEFLASH pathNameOneFwType pathNameTwoFwType TOKEN_FORCE_HCB
                                        { ctx->append(TOKEN_COMPLETEFLASH, "");
                                          ctx->append(TOKEN_FORCE_HCB, "");
                                          ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_COMPLETE_CTRL_FWFLASH); }
    | CtrlNum TOKEN_DOWNLOAD TOKEN_COMPLETEFLASH pathNameFwType
                                        { ctx->append(TOKEN_COMPLETEFLASH, "");
                                          ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_COMPLETE_CTRL_FWFLASH); }
    | CtrlNum TOKEN_DOWNLOAD TOKEN_COMPLETEFLASH pathNameFwType TOKEN_FORCE_HCB
                                        { ctx->append(TOKEN_COMPLETEFLASH, "");
                                          ctx->append(TOKEN_FORCE_HCB, "");
                                          ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_COMPLETE_CTRL_FWFLASH); }
    | CtrlNum TOKEN_DOWNLOAD TOKEN_COMPONENT pathNameOneFwType pathNameTwoFwType
                                        { ctx->append(TOKEN_COMPONENT, "");
                                          ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_COMPONENT_CTRL_FWFLASH); }
    ;

CtrlErase
    : CtrlNum CtrlEraseOpt
    ;

CtrlEraseOpt
    : TOKEN_ERASE TOKEN_NVSRAM          { ctx->append(TOKEN_NVSRAM, "");
                                          ctx->setIds(TOKEN_ERASE, TOKEN_CPID_CTRL_ERASE); }
    | TOKEN_ERASE TOKEN_FWBACKUP        { ctx->append(TOKEN_FWBACKUP, "");
                                          ctx->setIds(TOKEN_ERASE, TOKEN_CPID_CTRL_ERASE); }
    | TOKEN_ERASE TOKEN_PERCONFPAGE     { ctx->append(TOKEN_PERCONFPAGE, "");
                                          ctx->setIds(TOKEN_ERASE, TOKEN_CPID_CTRL_ERASE); }
    | TOKEN_ERASE TOKEN_MPB             { ctx->append(TOKEN_MPB, "");
                                          ctx->setIds(TOKEN_ERASE, TOKEN_CPID_CTRL_ERASE); }
    | TOKEN_ERASE TOKEN_BOOTSERVICES    { ctx->append(TOKEN_BOOTSERVICES, "");
                                          ctx->setIds(TOKEN_ERASE, TOKEN_CPID_CTRL_ERASE); }
    | TOKEN_ERASE TOKEN_ZRFW            { ctx->append(TOKEN_ZRFW, "");
                                          ctx->setIds(TOKEN_ERASE, TOKEN_CPID_CTRL_ERASE); }
    | TOKEN_ERASE TOKEN_ALL             { ctx->append(TOKEN_ALL, "");
                                          ctx->setIds(TOKEN_ERASE, TOKEN_CPID_CTRL_ERASE); }
    | TOKEN_ERASE TOKEN_ALL TOKEN_EXCLUDEMFG
                                        { ctx->append(TOKEN_EXCLUDEMFG, "");
                                          ctx->setIds(TOKEN_ERASE, TOKEN_CPID_CTRL_ERASE); }
    | TOKEN_ERASE TOKEN_ALL fileName    { ctx->append(TOKEN_ALL, "");
                                          ctx->setIds(TOKEN_ERASE, TOKEN_CPID_ZR_CTRL_ERASE); }
    | TOKEN_ERASE TOKEN_ALL TOKEN_EXCLUDEMFG fileName
                                        { ctx->append(TOKEN_EXCLUDEMFG, "");
                                          ctx->setIds(TOKEN_ERASE, TOKEN_CPID_ZR_CTRL_ERASE); }
    ;

FlashErase
    : CtrlNum ctrlFlashEraseOpt
    ;

ctrlFlashEraseOpt
    : TOKEN_FLASHERASE                  { ctx->setIds(TOKEN_FLASHERASE, TOKEN_CPID_CTRL_FLASHERASE); }
    ;

Restart
    : CtrlNum RestartOpt
    ;

RestartOpt
    : TOKEN_RESTART                     { ctx->setIds(TOKEN_RESTART, TOKEN_CPID_CTRL_RESTART); }
    ;

ShutDown
    : CtrlNum ShutDownOpt
    ;

ShutDownOpt
    : TOKEN_SHUTDOWN                    { ctx->setIds(TOKEN_SHUTDOWN, TOKEN_CPID_CTRL_SHUTDOWN); }
    ;

PciLinkSpeed
    : CtrlNum TOKEN_SET TOKEN_PCI_SET_LINKSPEED TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_PCI_SET_LINKSPEED, $5);
                                          ctx->setIds(TOKEN_SET, TOKEN_CPID_FACTORY_SET_PCILINKSPPED); }
    ;

Transform
    : CtrlNum ctrlTransformOpt
    ;

ctrlTransformOpt
    : TOKEN_TRANSFORM TOKEN_IZR         { ctx->setIds(TOKEN_TRANSFORM, TOKEN_CPID_CTRL_TRANSFORM); }
    ;

/* Deleting the preserved cache goes under the delete command id, whichever of
 * del or delete was typed. */
PreservedCache
    : CtrlNum TOKEN_SHOW TOKEN_PRESERVED_CACHE
                                        { ctx->append(TOKEN_PRESERVED_CACHE, "");
                                          ctx->setIds(TOKEN_SHOW, TOKEN_CPID_PRESERVED_CACHE); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList OptDelete TOKEN_PRESERVED_CACHE forceOption
                                        { ctx->append(TOKEN_PRESERVED_CACHE, "");
                                          ctx->setIds(TOKEN_DELETE, TOKEN_CPID_PRESERVED_CACHE); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL OptDelete TOKEN_PRESERVED_CACHE forceOption
                                        { ctx->append(TOKEN_OBJ_VD, "706");
                                          ctx->append(TOKEN_PRESERVED_CACHE, "");
                                          ctx->setIds(TOKEN_DELETE, TOKEN_CPID_PRESERVED_CACHE); }
    ;

FlushCache
    : CtrlNum TOKEN_FLUSH               { ctx->setIds(TOKEN_FLUSH, TOKEN_CPID_FLUSH_CACHE); }
    ;
