/* Drive power saving, one of the controller properties of /cN set:
 *     ds=on type=N [defaultldpspolicy=P] [properties], ds=off type=N, ds properties.
 * The value of 695 tells the three forms apart: on, off, or the keyword itself
 * (properties only, the on/off state left as it is). */

SetCtrlDS
    : TOKEN_DS TOKEN_EQUAL TOKEN_ON     { ctx->append(TOKEN_DS, $3); }
      SetDSOnParm
    | TOKEN_DS TOKEN_EQUAL TOKEN_OFF    { ctx->append(TOKEN_DS, $3); }
      SetDSOffParm
    | TOKEN_DS                          { ctx->append(TOKEN_DS, $1); }
      DSpropertiesNoEmptyOrng
    ;

SetDSOnParm
    : dsTypeOptions DSpropertiesOrng
    | dsTypeOptions dsDefaultLdpolicy DSpropertiesOrng
    ;

SetDSOffParm
    : dsTypeOptions
    ;

dsTypeOptions
    : TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_RAID_TYPE, $3); }
    ;

dsDefaultLdpolicy
    : TOKEN_DEFAULTLDPSPOLICY TOKEN_EQUAL dsLdTypes
                                        { ctx->append(TOKEN_DEFAULTLDPSPOLICY, $3); }
    ;

dsLdTypes
    : TOKEN_MUXAUTO
    | TOKEN_MAX
    | TOKEN_NONE
    | TOKEN_MAX_NOCACH
    ;

DSpropertiesOrng
    : %empty
    | DSpropertiesOrng DSproperties
    ;

DSpropertiesNoEmptyOrng
    : DSproperties
    | DSpropertiesNoEmptyOrng DSproperties
    ;

DSproperties
    : TOKEN_SPINDOWNTIME TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_SPINDOWNTIME, $3); }
    | TOKEN_SPINUPENCDRVCNT TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_SPINUPENCDRVCNT, $3); }
    | TOKEN_SPINUPENCDELAY TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_SPINUPENCDELAY, $3); }
    /* The window in which power saving stays off: N:N interval=N. */
    | TOKEN_DISABLELDPS TOKEN_EQUAL TOKEN_NUMBER TOKEN_COLON TOKEN_NUMBER
      TOKEN_INTERVAL TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_DISABLELDPS, $3);
                                          ctx->append(TOKEN_DISABLELDPS, $5);
                                          ctx->append(TOKEN_INTERVAL, $8); }
    ;
