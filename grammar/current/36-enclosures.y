/* Enclosures: show, clock set to the system time, firmware download; and the
 * download option symbols that the drive firmware download shares. */

EnclShow
    : EnclNum TOKEN_SHOW                { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SHOW_ENCL_INFO); }
      EnclShowOptions
    ;

EnclShowOptions
    : %empty
    | TOKEN_ALL                         { ctx->append(TOKEN_ALL, ""); }
    | TOKEN_STATUS                      { ctx->append(TOKEN_STATUS, ""); }
    | TOKEN_STATUS TOKEN_EXTENDED       { ctx->append(TOKEN_STATUS, "");
                                          ctx->append(TOKEN_EXTENDED, ""); }
    | TOKEN_PHY_ERROR_COUNTERS          { ctx->append(TOKEN_PHY_ERROR_COUNTERS, ""); }
    ;

/* 279 holds the value of the object path, the slash it begins with. */
EnclTimeStampSet
    : EnclNum TOKEN_SET TOKEN_TIME TOKEN_EQUAL TOKEN_SYSTEMTIME
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_ENCL_INFO);
                                          ctx->append(TOKEN_TIME, $1); }
    ;

/* The enclosures are named directly, so eall is not accepted here; each
 * number is still bounded by the list. */
EnclFWDwnld
    : enclDownload pathName forceActivateOption modeOption bufferIDOption chunkOption
                                        { ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_PD_FW_DOWNLOAD); }
    | enclDownload pathName modeOption bufferIDOption chunkOption
                                        { ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_PD_FW_DOWNLOAD); }
    | enclDownload pathName enclModeOptionE bufferIDOption chunkOption
                                        { ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_PD_FW_DOWNLOAD); }
    | enclDownload modeOptionF bufferIDOption
                                        { ctx->setIds(TOKEN_DOWNLOAD, TOKEN_CPID_PD_FW_DOWNLOAD); }
    ;

enclDownload
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_ENCLOSURE EnclNumList TOKEN_DOWNLOAD
    ;

forceActivateOption
    : TOKEN_FORCEACTIVATE               { ctx->append(TOKEN_FORCEACTIVATE, ""); }
    ;

modeOption
    : %empty
    | TOKEN_MODE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_MODE, $3); }
    ;

bufferIDOption
    : %empty
    | TOKEN_BUFFERID TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_BUFFERID, $3); }
    ;

chunkOption
    : %empty
    | TOKEN_CHUNK_SIZE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_CHUNK_SIZE, $3); }
    ;

offlineOption
    : %empty
    | TOKEN_OFFLINE                     { ctx->append(TOKEN_OFFLINE, ""); }
    ;

/* mode=e and mode=f: 411 is empty and 546 or 547 names the mode; offline and
 * delay, reduced first, come before them. */
modeOptionE
    : modeE offlineOption               { ctx->append(TOKEN_MODE, "");
                                          ctx->append(TOKEN_MODE_E, ""); }
    | modeE offlineOption TOKEN_ACTIVATENOW
                                        { ctx->append(TOKEN_ACTIVATENOW, "");
                                          ctx->append(TOKEN_MODE, "");
                                          ctx->append(TOKEN_MODE_E, ""); }
    | modeE offlineOption TOKEN_ACTIVATENOW delay
                                        { ctx->append(TOKEN_ACTIVATENOW, "");
                                          ctx->append(TOKEN_MODE, "");
                                          ctx->append(TOKEN_MODE_E, ""); }
    ;

enclModeOptionE
    : modeE offlineOption               { ctx->append(TOKEN_MODE, "");
                                          ctx->append(TOKEN_MODE_E, ""); }
    | modeE offlineOption TOKEN_FORCEACTIVATE
                                        { ctx->append(TOKEN_FORCEACTIVATE, "");
                                          ctx->append(TOKEN_MODE, "");
                                          ctx->append(TOKEN_MODE_E, ""); }
    | modeE offlineOption TOKEN_FORCEACTIVATE delay
                                        { ctx->append(TOKEN_FORCEACTIVATE, "");
                                          ctx->append(TOKEN_MODE, "");
                                          ctx->append(TOKEN_MODE_E, ""); }
    ;

modeE
    : TOKEN_MODE TOKEN_EQUAL TOKEN_OBJ_ENCLOSURE
    ;

modeOptionF
    : TOKEN_MODE TOKEN_EQUAL TOKEN_FOREIGN offlineOption
                                        { ctx->append(TOKEN_MODE, "");
                                          ctx->append(TOKEN_MODE_F, ""); }
    | TOKEN_MODE TOKEN_EQUAL TOKEN_FOREIGN offlineOption delay
                                        { ctx->append(TOKEN_MODE, "");
                                          ctx->append(TOKEN_MODE_F, ""); }
    ;
