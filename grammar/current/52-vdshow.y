/* Drive-group mirrors, the connector (multiplexer) mode, the views of virtual
 * drives and their bad-block table. */

DgMirror
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_ADD TOKEN_MIRROR TOKEN_SOURCE_PATH TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_SOURCE_PATH, $9);
                                          ctx->setIds(TOKEN_ADD, TOKEN_CPID_DG_MIRROR); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_ADD TOKEN_MIRROR TOKEN_SOURCE_PATH TOKEN_EQUAL TOKEN_NUMBER TOKEN_FORCE
                                        { ctx->append(TOKEN_SOURCE_PATH, $9);
                                          ctx->append(TOKEN_FORCE, "");
                                          ctx->setIds(TOKEN_ADD, TOKEN_CPID_DG_MIRROR); }
    | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_ADD TOKEN_MIRROR TOKEN_SOURCE_PATH TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_OBJ_DG, "706");
                                          ctx->append(TOKEN_SOURCE_PATH, $8);
                                          ctx->setIds(TOKEN_ADD, TOKEN_CPID_DG_MIRROR); }
    | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_ADD TOKEN_MIRROR TOKEN_SOURCE_PATH TOKEN_EQUAL TOKEN_NUMBER TOKEN_FORCE
                                        { ctx->append(TOKEN_OBJ_DG, "706");
                                          ctx->append(TOKEN_SOURCE_PATH, $8);
                                          ctx->append(TOKEN_FORCE, "");
                                          ctx->setIds(TOKEN_ADD, TOKEN_CPID_DG_MIRROR); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_SPLIT TOKEN_MIRROR
                                        { ctx->setIds(TOKEN_SPLIT, TOKEN_CPID_DG_MIRROR); }
    | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_SPLIT TOKEN_MIRROR
                                        { ctx->append(TOKEN_OBJ_DG, "706");
                                          ctx->setIds(TOKEN_SPLIT, TOKEN_CPID_DG_MIRROR); }
    ;

/* For /cx/mall set mode= the connector option follows the mode. */
CtrlConnectorMode
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_CONNECTORMODE MODENumberList TOKEN_SHOW
                                        { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_CONNECTORMODE); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_MODE_ALL TOKEN_SHOW
                                        { ctx->append(TOKEN_OBJ_CONNECTORMODE, "706");
                                          ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_CONNECTORMODE); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_CONNECTORMODE MODENumberList TOKEN_SET TOKEN_MODE TOKEN_EQUAL MUXModeOpt
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_CONNECTORMODE); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_MODE_ALL TOKEN_SET TOKEN_MODE TOKEN_EQUAL MUXModeOpt
                                        { ctx->append(TOKEN_OBJ_CONNECTORMODE, "706");
                                          ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_CONNECTORMODE); }
    ;

/* The mode as the code of its keyword. */
MUXModeOpt
    : TOKEN_MUXINTERNAL                 { ctx->appendNumber(TOKEN_MODE, TOKEN_MUXINTERNAL); }
    | TOKEN_MUXEXTERNAL                 { ctx->appendNumber(TOKEN_MODE, TOKEN_MUXEXTERNAL); }
    | TOKEN_MUXAUTO                     { ctx->appendNumber(TOKEN_MODE, TOKEN_MUXAUTO); }
    ;

/* The expansion view travels under the add command id to the expansion
 * processor; its show option tells that processor to show, not expand. */
VdShow
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_SHOW
                                        { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SHOW_VD_INFO); }
      VdShowOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_SHOW
                                        { ctx->append(TOKEN_OBJ_VD, "706");
                                          ctx->setIds(TOKEN_SHOW, TOKEN_CPID_SHOW_VD_INFO); }
      VdShowOptions
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_SHOW TOKEN_EXPANSION
                                        { ctx->appendNumber(TOKEN_SHOW, TOKEN_SHOW);
                                          ctx->setIds(TOKEN_ADD, TOKEN_CPID_VD_EXPANSION); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_SHOW TOKEN_EXPANSION
                                        { ctx->append(TOKEN_OBJ_VD, "706");
                                          ctx->appendNumber(TOKEN_SHOW, TOKEN_SHOW);
                                          ctx->setIds(TOKEN_ADD, TOKEN_CPID_VD_EXPANSION); }
    ;

VdShowOptions
    : %empty
    | TOKEN_ALL                         { ctx->append(TOKEN_ALL, ""); }
    | TOKEN_INIT                        { ctx->append(TOKEN_INIT, ""); }
    | TOKEN_CC                          { ctx->append(TOKEN_CC, ""); }
    | TOKEN_BGI                         { ctx->append(TOKEN_BGI, ""); }
    | TOKEN_AUTOBGI                     { ctx->append(TOKEN_AUTOBGI, ""); }
    | TOKEN_UNMAP                       { ctx->append(TOKEN_UNMAP, ""); }
    | TOKEN_MIGRATE                     { ctx->append(TOKEN_MIGRATE, ""); }
    | TOKEN_ERASE                       { ctx->append(TOKEN_ERASE, ""); }
    | TOKEN_VFMAP                       { ctx->command->setSubTokenId(TOKEN_CPID_LD_VFMAP);
                                          ctx->append(TOKEN_VFMAP, ""); }
    ;

/* Both spellings of delete give the delete command id. */
BBMT
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_SHOW TOKEN_BBMT
                                        { ctx->append(TOKEN_BBMT, "");
                                          ctx->setIds(TOKEN_SHOW, TOKEN_CPID_BBMT); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_SHOW TOKEN_BBMT
                                        { ctx->append(TOKEN_OBJ_VD, "706");
                                          ctx->append(TOKEN_BBMT, "");
                                          ctx->setIds(TOKEN_SHOW, TOKEN_CPID_BBMT); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList OptDelete TOKEN_BBMT
                                        { ctx->append(TOKEN_BBMT, "");
                                          ctx->setIds(TOKEN_DELETE, TOKEN_CPID_BBMT); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL OptDelete TOKEN_BBMT
                                        { ctx->append(TOKEN_OBJ_VD, "706");
                                          ctx->append(TOKEN_BBMT, "");
                                          ctx->setIds(TOKEN_DELETE, TOKEN_CPID_BBMT); }
    ;
