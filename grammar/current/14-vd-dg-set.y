/* Properties of virtual drives (/cx/vx set ..., /cx/vall set ...) and of drive
 * groups (/cx/dx set ..., /cx/dall set ...). Most values are the code of the
 * word chosen (wb gives 368), which the processors compare. */

VdSet
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_VD VDNumberList TOKEN_SET
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_VD_PROPERTY); }
      SetVdOptionWithOring
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_VD_ALL TOKEN_SET
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_VD_PROPERTY);
                                          ctx->append(TOKEN_OBJ_VD, "706"); }
      SetVdOptionWithOring
    ;

/* One or more, in any order; each appends as it is read. */
SetVdOptionWithOring
    : VdSetOptions
    | VdSetOptions SetVdOptionWithOring
    ;

/* The vfmap and consistent options have processors of their own: the last
 * one typed decides. */
VdSetOptions
    : WcOption
    | RcOption
    | IoOption
    | AccOption
    | DcOption
    | NameOption
    | Ds3Option
    | autoBgiOption
    | SSCEnblOption
    | SecurityEnblOption
    | HideVdOptions
    | UNmapVdOptions
    | BootDrvOption
    | EmulationTypeOption
    | HostAccessOption
    | piDsblOption
    | cboption
    | vfMapOption
    | Consistent
    ;

WcOption
    : TOKEN_WRITE_CACHE TOKEN_EQUAL TOKEN_WT
                                        { ctx->appendNumber(TOKEN_WRITE_CACHE, TOKEN_WT); }
    | TOKEN_WRITE_CACHE TOKEN_EQUAL TOKEN_WB
                                        { ctx->appendNumber(TOKEN_WRITE_CACHE, TOKEN_WB); }
    | TOKEN_WRITE_CACHE TOKEN_EQUAL TOKEN_FWB
                                        { ctx->appendNumber(TOKEN_WRITE_CACHE, TOKEN_FWB); }
    | TOKEN_WRITE_CACHE TOKEN_EQUAL TOKEN_AWB
                                        { ctx->appendNumber(TOKEN_WRITE_CACHE, TOKEN_AWB); }
    ;

RcOption
    : TOKEN_RC TOKEN_EQUAL TOKEN_RA     { ctx->appendNumber(TOKEN_RC, TOKEN_RA); }
    | TOKEN_RC TOKEN_EQUAL TOKEN_RAN    { ctx->appendNumber(TOKEN_RC, TOKEN_RAN); }
    ;

IoOption
    : TOKEN_IOPOLICY TOKEN_EQUAL TOKEN_CIO
                                        { ctx->appendNumber(TOKEN_IOPOLICY, TOKEN_CIO); }
    | TOKEN_IOPOLICY TOKEN_EQUAL TOKEN_DIO
                                        { ctx->appendNumber(TOKEN_IOPOLICY, TOKEN_DIO); }
    ;

AccOption
    : TOKEN_ACCPOLICY TOKEN_EQUAL TOKEN_ACCESS_RW
                                        { ctx->appendNumber(TOKEN_ACCPOLICY, TOKEN_ACCESS_RW); }
    | TOKEN_ACCPOLICY TOKEN_EQUAL TOKEN_ACCESS_RO
                                        { ctx->appendNumber(TOKEN_ACCPOLICY, TOKEN_ACCESS_RO); }
    | TOKEN_ACCPOLICY TOKEN_EQUAL TOKEN_ACCESS_BLK
                                        { ctx->appendNumber(TOKEN_ACCPOLICY, TOKEN_ACCESS_BLK); }
    | TOKEN_ACCPOLICY TOKEN_EQUAL TOKEN_RMV_BLKD
                                        { ctx->appendNumber(TOKEN_ACCPOLICY, TOKEN_RMV_BLKD); }
    ;

DcOption
    : TOKEN_PDCACHE TOKEN_EQUAL TOKEN_ON
                                        { ctx->appendNumber(TOKEN_PDCACHE, TOKEN_ON); }
    | TOKEN_PDCACHE TOKEN_EQUAL TOKEN_OFF
                                        { ctx->appendNumber(TOKEN_PDCACHE, TOKEN_OFF); }
    | TOKEN_PDCACHE TOKEN_EQUAL TOKEN_DEFAULT
                                        { ctx->appendNumber(TOKEN_PDCACHE, TOKEN_DEFAULT); }
    ;

NameOption
    : TOKEN_NAME TOKEN_EQUAL CSAlphaNum
    ;

Ds3Option
    : TOKEN_DS TOKEN_EQUAL TOKEN_DEFAULT
                                        { ctx->appendNumber(TOKEN_DS, TOKEN_DEFAULT); }
    | TOKEN_DS TOKEN_EQUAL TOKEN_MUXAUTO
                                        { ctx->appendNumber(TOKEN_DS, TOKEN_MUXAUTO); }
    | TOKEN_DS TOKEN_EQUAL TOKEN_NONE   { ctx->appendNumber(TOKEN_DS, TOKEN_NONE); }
    | TOKEN_DS TOKEN_EQUAL TOKEN_MAX    { ctx->appendNumber(TOKEN_DS, TOKEN_MAX); }
    | TOKEN_DS TOKEN_EQUAL TOKEN_MAX_NOCACH
                                        { ctx->appendNumber(TOKEN_DS, TOKEN_MAX_NOCACH); }
    ;

autoBgiOption
    : TOKEN_AUTOBGI TOKEN_EQUAL TOKEN_ON
                                        { ctx->appendNumber(TOKEN_AUTOBGI, TOKEN_ON); }
    | TOKEN_AUTOBGI TOKEN_EQUAL TOKEN_OFF
                                        { ctx->appendNumber(TOKEN_AUTOBGI, TOKEN_OFF); }
    ;

SSCEnblOption
    : TOKEN_SSDCACHING TOKEN_EQUAL TOKEN_ON
                                        { ctx->appendNumber(TOKEN_SSDCACHING, TOKEN_ON); }
    | TOKEN_SSDCACHING TOKEN_EQUAL TOKEN_OFF
                                        { ctx->appendNumber(TOKEN_SSDCACHING, TOKEN_OFF); }
    ;

SecurityEnblOption
    : TOKEN_SECURITY TOKEN_EQUAL TOKEN_ON
                                        { ctx->appendNumber(TOKEN_SECURITY, TOKEN_ON); }
    | TOKEN_SECURITY TOKEN_EQUAL TOKEN_OFF
                                        { ctx->appendNumber(TOKEN_SECURITY, TOKEN_OFF); }
    ;

HideVdOptions
    : TOKEN_HIDE TOKEN_EQUAL TOKEN_ON   { ctx->appendNumber(TOKEN_HIDE, TOKEN_ON); }
    | TOKEN_HIDE TOKEN_EQUAL TOKEN_OFF  { ctx->appendNumber(TOKEN_HIDE, TOKEN_OFF); }
    ;

UNmapVdOptions
    : TOKEN_UNMAP TOKEN_EQUAL TOKEN_ON  { ctx->appendNumber(TOKEN_UNMAP, TOKEN_ON); }
    | TOKEN_UNMAP TOKEN_EQUAL TOKEN_OFF { ctx->appendNumber(TOKEN_UNMAP, TOKEN_OFF); }
    ;

BootDrvOption
    : TOKEN_BOOTDRIVE TOKEN_EQUAL TOKEN_ON
                                        { ctx->appendNumber(TOKEN_BOOTDRIVE, TOKEN_ON); }
    | TOKEN_BOOTDRIVE TOKEN_EQUAL TOKEN_OFF
                                        { ctx->appendNumber(TOKEN_BOOTDRIVE, TOKEN_OFF); }
    ;

EmulationTypeOption
    : TOKEN_EMULATION_TYPE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_EMULATION_TYPE, $3); }
    ;

HostAccessOption
    : TOKEN_HOSTACCESS TOKEN_EQUAL TOKEN_SHARED
                                        { ctx->appendNumber(TOKEN_HOSTACCESS, TOKEN_SHARED); }
    | TOKEN_HOSTACCESS TOKEN_EQUAL TOKEN_NONSHARED
                                        { ctx->appendNumber(TOKEN_HOSTACCESS, TOKEN_NONSHARED); }
    ;

/* Protection information can only be switched off. */
piDsblOption
    : TOKEN_PI TOKEN_EQUAL TOKEN_OFF    { ctx->appendNumber(TOKEN_PI, TOKEN_OFF); }
    ;

/* Cache bypass: both values, size first. */
cboption
    : cbsize cbmode
    ;

cbsize
    : TOKEN_CACHEBYPASSSIZE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_CACHEBYPASSSIZE, $3); }
    ;

cbmode
    : TOKEN_CACHEBYPASSMODE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_CACHEBYPASSMODE, $3); }
    ;

vfMapOption
    : TOKEN_VFMAP TOKEN_VF TOKEN_EQUAL TOKEN_NUMBER AccessOption
                                        { ctx->append(TOKEN_VF, $4);
                                          ctx->command->setSubTokenId(TOKEN_CPID_LD_VFMAP); }
    | TOKEN_VFMAP TOKEN_PF AccessOption { ctx->append(TOKEN_PF, $2);
                                          ctx->command->setSubTokenId(TOKEN_CPID_LD_VFMAP); }
    ;

AccessOption
    : TOKEN_ACCESS TOKEN_EQUAL TOKEN_ACCESS_RW
                                        { ctx->appendNumber(TOKEN_ACCESS, TOKEN_ACCESS_RW); }
    | TOKEN_ACCESS TOKEN_EQUAL TOKEN_ACCESS_RO
                                        { ctx->appendNumber(TOKEN_ACCESS, TOKEN_ACCESS_RO); }
    | TOKEN_ACCESS TOKEN_EQUAL TOKEN_ACCESS_BLK
                                        { ctx->appendNumber(TOKEN_ACCESS, TOKEN_ACCESS_BLK); }
    | TOKEN_ACCESS TOKEN_EQUAL TOKEN_HIDE
                                        { ctx->appendNumber(TOKEN_ACCESS, TOKEN_HIDE); }
    ;

Consistent
    : TOKEN_CONSISTENT TOKEN_EQUAL TOKEN_ON
                                        { ctx->appendNumber(TOKEN_CONSISTENT, TOKEN_ON);
                                          ctx->command->setSubTokenId(TOKEN_CPID_SET_CONSIST_VD_PROPERTY); }
    | TOKEN_CONSISTENT TOKEN_EQUAL TOKEN_ON TOKEN_FORCE
                                        { ctx->appendNumber(TOKEN_CONSISTENT, TOKEN_ON);
                                          ctx->append(TOKEN_FORCE, "");
                                          ctx->command->setSubTokenId(TOKEN_CPID_SET_CONSIST_VD_PROPERTY); }
    ;

/* Exactly one drive-group property. */
DgSet
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_DG DGNumberList TOKEN_SET DgSetOptions
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_DG_PROPERTY); }
    | CtrlNum TOKEN_SLASH TOKEN_DGALL TOKEN_SET DgSetOptions
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_DG_PROPERTY);
                                          ctx->append(TOKEN_OBJ_DG, "706"); }
    ;

DgSetOptions
    : SecurityEnblOption
    | HideDgOptions
    | TOKEN_TRANSPORT TOKEN_EQUAL TOKEN_ON TransportDgOptions
                                        { ctx->appendNumber(TOKEN_TRANSPORT, TOKEN_ON); }
    | TOKEN_TRANSPORT TOKEN_EQUAL TOKEN_OFF
                                        { ctx->appendNumber(TOKEN_TRANSPORT, TOKEN_OFF); }
    ;

HideDgOptions
    : TOKEN_HIDE TOKEN_EQUAL TOKEN_ON   { ctx->appendNumber(TOKEN_HIDE, TOKEN_ON); }
    | TOKEN_HIDE TOKEN_EQUAL TOKEN_OFF  { ctx->appendNumber(TOKEN_HIDE, TOKEN_OFF); }
    ;

/* The hot-spare options of transport=on, either, both in either order, or none. */
TransportDgOptions
    : %empty
    | TransEDHSP
    | TransSDHSP
    | TransEDHSP TransSDHSP
    | TransSDHSP TransEDHSP
    ;

TransEDHSP
    : TOKEN_EXCLUSIVE_DHSP TOKEN_EQUAL TOKEN_ON
                                        { ctx->appendNumber(TOKEN_EXCLUSIVE_DHSP, TOKEN_ON); }
    | TOKEN_EXCLUSIVE_DHSP TOKEN_EQUAL TOKEN_OFF
                                        { ctx->appendNumber(TOKEN_EXCLUSIVE_DHSP, TOKEN_OFF); }
    ;

TransSDHSP
    : TOKEN_SHARED_DHSP TOKEN_EQUAL TOKEN_ON
                                        { ctx->appendNumber(TOKEN_SHARED_DHSP, TOKEN_ON); }
    | TOKEN_SHARED_DHSP TOKEN_EQUAL TOKEN_OFF
                                        { ctx->appendNumber(TOKEN_SHARED_DHSP, TOKEN_OFF); }
    ;
