/* Snapdumps, drive performance monitoring, NVMe error handling and SPDM
 * certificate management. Options inside a rule (file, norttdump, seal, force)
 * come before the rule's own. */

CtrlDump
    : CtrlNum TOKEN_SHOW TOKEN_SNAPDUMP { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SNAPDUMP); }
    | CtrlNum TOKEN_SET TOKEN_SNAPDUMP TOKEN_STATE TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_STATE, $6);
                                          ctx->setIds(TOKEN_SET, TOKEN_CPID_SNAPDUMP); }
    | CtrlNum TOKEN_SET TOKEN_SNAPDUMP snapDumpOptionsWithOring
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SNAPDUMP); }
    | CtrlNum TOKEN_GET TOKEN_SNAPDUMP TOKEN_ID TOKEN_EQUAL TOKEN_NUMBER fileName norttdumpOption
                                        { ctx->append(TOKEN_ID, $6);
                                          ctx->setIds(TOKEN_GET, TOKEN_CPID_SNAPDUMP); }
    | CtrlNum TOKEN_GET TOKEN_SNAPDUMP TOKEN_ID TOKEN_EQUAL TOKEN_ALL norttdumpOption
                                        { ctx->append(TOKEN_ALL, "");
                                          ctx->setIds(TOKEN_GET, TOKEN_CPID_SNAPDUMP); }
    | CtrlNum TOKEN_GET TOKEN_SNAPDUMP norttdumpOption
                                        { ctx->setIds(TOKEN_GET, TOKEN_CPID_SNAPDUMP); }
    | CtrlNum OptDelete TOKEN_SNAPDUMP forceOption
                                        { ctx->setIds(TOKEN_DELETE, TOKEN_CPID_SNAPDUMP); }
    ;

snapDumpOptionsWithOring
    : snapDumpOptions
    | snapDumpOptions snapDumpOptionsWithOring
    ;

snapDumpOptions
    : TOKEN_SAVECOUNT TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_SAVECOUNT, $3); }
    | TOKEN_DELAYOCR TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_DELAYOCR, $3); }
    | TOKEN_PREBOOTTRACE TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_PREBOOTTRACE, $3); }
    ;

norttdumpOption
    : %empty
    | TOKEN_NORTTDUMP                   { ctx->append(TOKEN_NORTTDUMP, $1); }
    ;

/* Statistics are shown per drive and deleted per controller. */
DpmStartStop
    : CtrlNum TOKEN_START TOKEN_DPM     { ctx->setIds(TOKEN_START, TOKEN_CPID_DPM); }
    | CtrlNum TOKEN_STOP TOKEN_DPM      { ctx->setIds(TOKEN_STOP, TOKEN_CPID_DPM); }
    ;

DpmShowDelete
    : PdNum TOKEN_SHOW TOKEN_DPMSTAT DpmType
                                        { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_DPM); }
    | CtrlNum OptDelete TOKEN_DPMSTAT DpmType
                                        { ctx->setIds(TOKEN_DELETE, TOKEN_CPID_DPM); }
    | CtrlNum OptDelete TOKEN_DPMSTAT TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_ALL
                                        { ctx->appendNumber(TOKEN_RAID_TYPE, TOKEN_ALL);
                                          ctx->setIds(TOKEN_DELETE, TOKEN_CPID_DPM); }
    ;

/* The statistics type as the code of its keyword. */
DpmType
    : TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_DPM_HIST
                                        { ctx->appendNumber(TOKEN_RAID_TYPE, TOKEN_DPM_HIST); }
    | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_DPM_LCT
                                        { ctx->appendNumber(TOKEN_RAID_TYPE, TOKEN_DPM_LCT); }
    | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_DPM_EXT
                                        { ctx->appendNumber(TOKEN_RAID_TYPE, TOKEN_DPM_EXT); }
    | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_RA
                                        { ctx->appendNumber(TOKEN_RAID_TYPE, TOKEN_RA); }
    ;

/* Each form names its verb in an option; the handler goes by those. */
NVMeErrorReporting
    : CtrlNum TOKEN_SHOW TOKEN_FAILEDNVMEDEVICES
                                        { ctx->append(TOKEN_FAILEDNVMEDEVICES, "");
                                          ctx->setIds(TOKEN_SHOW, TOKEN_CPID_NVME_ERROR_HANDLER); }
    | PdNum TOKEN_SHOW TOKEN_REPAIR     { ctx->append(TOKEN_SHOW, "");
                                          ctx->append(TOKEN_REPAIR, "");
                                          ctx->setIds(TOKEN_SHOW, TOKEN_CPID_NVME_ERROR_HANDLER); }
    | PdNum TOKEN_START TOKEN_REPAIR    { ctx->append(TOKEN_START, "");
                                          ctx->append(TOKEN_REPAIR, "");
                                          ctx->setIds(TOKEN_START, TOKEN_CPID_NVME_ERROR_HANDLER); }
    | PdNum TOKEN_START TOKEN_REPAIR TOKEN_FORCE
                                        { ctx->append(TOKEN_START, "");
                                          ctx->append(TOKEN_REPAIR, "");
                                          ctx->append(TOKEN_FORCE, "");
                                          ctx->setIds(TOKEN_START, TOKEN_CPID_NVME_ERROR_HANDLER); }
    | PdNum TOKEN_STOP TOKEN_REPAIR     { ctx->append(TOKEN_STOP, "");
                                          ctx->append(TOKEN_REPAIR, "");
                                          ctx->setIds(TOKEN_STOP, TOKEN_CPID_NVME_ERROR_HANDLER); }
    ;

/* A certificate slot: "security spdm slotgroup=G slot=S"; the group and the
 * slot, as typed, follow the options inside the rule. */
spdmSecurityCmd
    : CtrlNum TOKEN_SHOW TOKEN_SECURITY TOKEN_SPDM
      TOKEN_SLOTGROUP TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLOT TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_SLOTGROUP, $7);
                                          ctx->append(TOKEN_SLOT, $10);
                                          ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SPDM_SECURITY); }
    | CtrlNum TOKEN_EXPORT TOKEN_SECURITY TOKEN_SPDM
      TOKEN_SLOTGROUP TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLOT TOKEN_EQUAL TOKEN_NUMBER
      TOKEN_SUBJECT TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT fileName
                                        { ctx->append(TOKEN_SLOTGROUP, $7);
                                          ctx->append(TOKEN_SLOT, $10);
                                          ctx->append(TOKEN_SUBJECT, $13);
                                          ctx->setIds(TOKEN_EXPORT, TOKEN_CPID_SPDM_SECURITY); }
    | CtrlNum TOKEN_IMPORT TOKEN_SECURITY TOKEN_SPDM
      TOKEN_SLOTGROUP TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLOT TOKEN_EQUAL TOKEN_NUMBER
      fileName sealOption
                                        { ctx->append(TOKEN_SLOTGROUP, $7);
                                          ctx->append(TOKEN_SLOT, $10);
                                          ctx->setIds(TOKEN_IMPORT, TOKEN_CPID_SPDM_SECURITY); }
    | CtrlNum TOKEN_SET TOKEN_SECURITY TOKEN_SPDM
      TOKEN_SLOTGROUP TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLOT TOKEN_EQUAL TOKEN_NUMBER
      TOKEN_INVALIDATE forceOption
                                        { ctx->append(TOKEN_SLOTGROUP, $7);
                                          ctx->append(TOKEN_SLOT, $10);
                                          ctx->append(TOKEN_INVALIDATE, "");
                                          ctx->setIds(TOKEN_SET, TOKEN_CPID_SPDM_SECURITY); }
    | CtrlNum TOKEN_GET TOKEN_SECURITY TOKEN_SPDM
      TOKEN_SLOTGROUP TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLOT TOKEN_EQUAL TOKEN_NUMBER
      fileName
                                        { ctx->append(TOKEN_SLOTGROUP, $7);
                                          ctx->append(TOKEN_SLOT, $10);
                                          ctx->setIds(TOKEN_GET, TOKEN_CPID_SPDM_SECURITY); }
    ;

sealOption
    : %empty
    | TOKEN_SEAL                        { ctx->append(TOKEN_SEAL, $1); }
    ;
