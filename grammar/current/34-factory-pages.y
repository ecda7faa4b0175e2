/* Factory configuration pages, hardware-device pages, the configuration file
 * and the controller personality. The ids are set once the whole line has
 * been read, so they replace any processor id an inner file option set. */

FactoryConfigPage
    : CtrlNum TOKEN_GET TOKEN_CONFIG_PAGE ConfigPageOptions
                                        { ctx->setIds(TOKEN_GET, TOKEN_CPID_FACTORY_CONFIG_PAGE); }
    | CtrlNum TOKEN_SET TOKEN_CONFIG_PAGE ConfigPageOptions
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_FACTORY_CONFIG_PAGE); }
    ;

/* Every part in this order; only persistent may be left out. */
ConfigPageOptions
    : persistentOption pageTypeOption pageNumOption pageAddrOption fileName
    ;

persistentOption
    : %empty
    | TOKEN_PERSISTENT                  { ctx->append(TOKEN_PERSISTENT, ""); }
    ;

pageTypeOption
    : TOKEN_PAGETYPE TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_PAGETYPE, $3); }
    ;

pageNumOption
    : TOKEN_PAGENUM TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_PAGENUM, $3); }
    ;

pageAddrOption
    : TOKEN_PAGEADDRESS TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_PAGEADDRESS, $3); }
    ;

FactoryHwDevicePage
    : CtrlNum TOKEN_GET TOKEN_HW_DEVICE HwDevicePageOptions
                                        { ctx->setIds(TOKEN_GET, TOKEN_CPID_FACTORY_HWDEVICE_PAGE); }
    | CtrlNum TOKEN_SET TOKEN_HW_DEVICE HwDevicePageOptions
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_FACTORY_HWDEVICE_PAGE); }
    ;

HwDevicePageOptions
    : TOKEN_DEVICETYPE TOKEN_EQUAL TOKEN_NUMBER busNumSlaveAddrOption startOffsetandSizeOption fileName
                                        { ctx->append(TOKEN_DEVICETYPE, $3); }
    | TOKEN_DEVICETYPE TOKEN_EQUAL TOKEN_NUMBER pathNameOneFwType pathNameTwoFwType
                                        { ctx->append(TOKEN_DEVICETYPE, $3); }
    ;

busNumSlaveAddrOption
    : %empty
    | TOKEN_BUS TOKEN_EQUAL TOKEN_NUMBER TOKEN_SLAVEADDRESS TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_BUS, $3);
                                          ctx->append(TOKEN_SLAVEADDRESS, $6); }
    ;

/* size= only after offset=. */
startOffsetandSizeOption
    : %empty
    | TOKEN_OFFSET TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_OFFSET, $3); }
    | TOKEN_OFFSET TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT TOKEN_SIZE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_OFFSET, $3);
                                          ctx->append(TOKEN_SIZE, $6); }
    ;

SetGetConfig
    : CtrlNum TOKEN_SET TOKEN_CONFIG fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_GET_CONFIG); }
    | CtrlNum TOKEN_GET TOKEN_CONFIG fileName
                                        { ctx->setIds(TOKEN_GET, TOKEN_CPID_SET_GET_CONFIG); }
    ;

/* personality= goes to the property processor, behavior to the personality
 * processor; an options-only behaviour form carries no 852. */
PersonalityEPDOpts
    : CtrlNum TOKEN_SET TOKEN_PERSONALITY TOKEN_EQUAL personalityOption
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_CTRL_PROPS);
                                          ctx->append(TOKEN_PERSONALITY, $5); }
    | CtrlNum TOKEN_SET TOKEN_PERSONALITY TOKEN_BEHAVIOR TOKEN_EQUAL epdBhvrOptions
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_PERSONALITY);
                                          ctx->append(TOKEN_BEHAVIOR, $6); }
    | CtrlNum TOKEN_SET TOKEN_PERSONALITY TOKEN_BEHAVIOR epdConfigOptions Immediate
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_PERSONALITY); }
    | CtrlNum TOKEN_SET TOKEN_PERSONALITY TOKEN_BEHAVIOR TOKEN_EQUAL epdBhvrOptions epdConfigOptions Immediate
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_SET_PERSONALITY);
                                          ctx->append(TOKEN_BEHAVIOR, $6); }
    ;

epdBhvrOptions
    : TOKEN_JBOD
    | TOKEN_NONE
    ;

epdConfigOptions
    : epdOptions
    | epdOptions epdConfigOptions
    ;

epdOptions
    : TOKEN_MULTIPATH TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_MULTIPATH, $3); }
    | TOKEN_AUTOPINNEDCACHEDISCARD TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_AUTOPINNEDCACHEDISCARD, $3); }
    | TOKEN_FAILPDONREADME TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_FAILPDONREADME, $3); }
    | TOKEN_MULTI_INIT TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_MULTI_INIT, $3); }
    | TOKEN_SESMGMT TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_SESMGMT, $3); }
    | TOKEN_SECURE_SED TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_SECURE_SED, $3); }
    | TOKEN_LOW_LATENCY TOKEN_EQUAL nxOffLowOptions
                                        { ctx->append(TOKEN_LOW_LATENCY, $3); }
    ;

nxOffLowOptions
    : TOKEN_LOW
    | TOKEN_OFF
    ;
