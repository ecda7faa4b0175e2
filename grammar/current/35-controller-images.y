/* Controller images and stored data: image reads into a file, VPD, SBR, the
 * persistent page, the drive-activity smart-poll interval and the lane clock
 * mode. The image reads typed with get carry the set command id, and show vpd
 * the get command id: the processors are registered under those. */

PersistentPageUpdate
    : CtrlNum TOKEN_SET TOKEN_PERSISTENTPAGE fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_PERSISTENTPAGE); }
    ;

/* The keywords themselves are the values of 147, 131 and 966. */
DASmartPollInt
    : CtrlNum TOKEN_SET TOKEN_DA_SMARTPOLLINTERVAL TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROP_FACT);
                                          ctx->append(TOKEN_SET, $3);
                                          ctx->append(TOKEN_DA_SMARTPOLLINTERVAL, $5); }
    | CtrlNum TOKEN_SHOW TOKEN_DA_SMARTPOLLINTERVAL
                                        { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SET_CTRL_PROP_FACT);
                                          ctx->append(TOKEN_SHOW, $3);
                                          ctx->append(TOKEN_DA_SMARTPOLLINTERVAL, $3); }
    ;

SetClkMode
    : LaneNum TOKEN_SET TOKEN_CLOCKMODE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROP_FACT);
                                          ctx->append(TOKEN_CLOCKMODE, $5); }
    ;

GetImage
    : CtrlNum TOKEN_GET TOKEN_BIOS fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_GET_IMAGE);
                                          ctx->append(TOKEN_BIOS, ""); }
    | CtrlNum TOKEN_GET TOKEN_FIRMWARE fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_GET_IMAGE);
                                          ctx->append(TOKEN_FIRMWARE, ""); }
    | CtrlNum TOKEN_GET TOKEN_FWBACKUP fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_GET_IMAGE);
                                          ctx->append(TOKEN_FWBACKUP, ""); }
    | CtrlNum TOKEN_GET TOKEN_NVDATA fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_GET_IMAGE);
                                          ctx->append(TOKEN_NVDATA, ""); }
    | CtrlNum TOKEN_GET TOKEN_FLASH fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_GET_IMAGE);
                                          ctx->append(TOKEN_FLASH, ""); }
    | CtrlNum TOKEN_GET TOKEN_MPB fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_GET_IMAGE);
                                          ctx->append(TOKEN_MPB, ""); }
    /* The non-operational images, into two files. */
    | CtrlNum TOKEN_GET TOKEN_FLASH pathNameOneFwType pathNameTwoFwType
                                        { ctx->setIds(TOKEN_GET, TOKEN_CPID_GET_NON_OP_IMAGE);
                                          ctx->append(TOKEN_FLASH, ""); }
    ;

SetGetVPD
    : setVPD
    | getVPD
    ;

setVPD
    : CtrlNum TOKEN_SET TOKEN_VPD fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_VPD);
                                          ctx->append(TOKEN_VPD, ""); }
    | CtrlNum TOKEN_SET TOKEN_VPD TOKEN_REGION TOKEN_EQUAL TOKEN_NUMBER fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_VPD);
                                          ctx->append(TOKEN_VPD, "");
                                          ctx->append(TOKEN_REGION, $6); }
    ;

getVPD
    : CtrlNum TOKEN_GET TOKEN_VPD TOKEN_REGION TOKEN_EQUAL TOKEN_NUMBER fileName
                                        { ctx->setIds(TOKEN_GET, TOKEN_CPID_GET_VPD);
                                          ctx->append(TOKEN_VPD, "");
                                          ctx->append(TOKEN_REGION, $6); }
    | CtrlNum TOKEN_GET TOKEN_VPD fileName
                                        { ctx->setIds(TOKEN_GET, TOKEN_CPID_GET_VPD);
                                          ctx->append(TOKEN_VPD, ""); }
    | CtrlNum TOKEN_SHOW TOKEN_VPD      { ctx->setIds(TOKEN_GET, TOKEN_CPID_SHOW_IT_VPD);
                                          ctx->append(TOKEN_VPD, ""); }
    ;

GetSBR
    : CtrlNum TOKEN_GET TOKEN_SBR TOKEN_PRIMARY fileName
                                        { ctx->setIds(TOKEN_GET, TOKEN_CPID_GET_SBR);
                                          ctx->append(TOKEN_SBR, "");
                                          ctx->append(TOKEN_PRIMARY, ""); }
    | CtrlNum TOKEN_GET TOKEN_SBR TOKEN_SECONDARY fileName
                                        { ctx->setIds(TOKEN_GET, TOKEN_CPID_GET_SBR);
                                          ctx->append(TOKEN_SBR, "");
                                          ctx->append(TOKEN_SECONDARY, ""); }
    ;
