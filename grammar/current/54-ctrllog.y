/* Controller profiles, the dequeue and terminal logs, NVRAM deletion and the
 * drive security key. Keys, pass phrases and key ids are kept as typed for
 * the security-key processor; the debug log masks them. */

PrflShow
    : CtrlNum TOKEN_SHOW showPrflOptions
                                        { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_PRFL_INFO); }
    ;

PrflSet
    : CtrlNum TOKEN_SET setPrflOptions  { ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_PRFL_INFO); }
    ;

showPrflOptions
    : TOKEN_PROFILE                     { ctx->append(TOKEN_PROFILE, ""); }
    | TOKEN_PROFILE_ID TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_PROFILE_ID, $3); }
    ;

setPrflOptions
    : TOKEN_PROFILE TOKEN_PROFILE_ID TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_PROFILE_ID, $4); }
    ;

DequeueLgShow
    : CtrlNum TOKEN_SHOW TOKEN_DEQUEUELOG fileName
                                        { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_DQLOG); }
    ;

/* Without a type the terminal log shows its contents, under the same key as
 * type=contents. */
TrmLgShow
    : CtrlNum OptDelete TOKEN_TERMLOG   { ctx->setIds(TOKEN_DELETE, TOKEN_CPID_CTRL_TRMLOG); }
    | CtrlNum TOKEN_SET TOKEN_TERMLOG TOKEN_EQUAL trmlogsetoption
                                        { ctx->append(TOKEN_TERMLOG, $5);
                                          ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_TRMLOG); }
    | CtrlNum TOKEN_SHOW TOKEN_TERMLOG  { ctx->append(TOKEN_RAID_TYPE, "contents");
                                          ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_TRMLOG); }
    | CtrlNum TOKEN_SHOW TOKEN_TERMLOG TOKEN_RAID_TYPE TOKEN_EQUAL trmlogtypeOption
                                        { ctx->append(TOKEN_RAID_TYPE, $6);
                                          ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_TRMLOG); }
    ;

trmlogsetoption
    : TOKEN_ON
    | TOKEN_OFF
    | TOKEN_OFFTHISBOOT
    ;

trmlogtypeOption
    : TOKEN_CONTENTS
    | TOKEN_CONFIG
    ;

/* No processor serves this id: the command ends as unsupported. */
NvramDelete
    : CtrlNum OptDelete TOKEN_NVRAM     { ctx->setIds(TOKEN_DELETE, TOKEN_CPID_NVRAM); }
    ;

/* After "set securitykey" the next word picks the form: "=" a new key, keyid,
 * file or useekms; after "compare securitykey", "=" or file. */
CtrlSecurity
    : CtrlNum TOKEN_SET securitykey oldsecuritykey passphrase securitykeyid volatilekeyopt
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_SCRTY); }
    | CtrlNum TOKEN_SET securitykey passphrase securitykeyid volatilekeyopt
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_SCRTY); }
    | CtrlNum TOKEN_SET TOKEN_SECURITYKEY TOKEN_KEYID TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_KEYID, $6);
                                          ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_SCRTY); }
    | CtrlNum TOKEN_SET TOKEN_SECURITYKEY fileName
                                        { ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_SCRTY); }
    | CtrlNum TOKEN_SET TOKEN_SECURITYKEY TOKEN_USE_EKMS
                                        { ctx->append(TOKEN_USE_EKMS, "");
                                          ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_SCRTY); }
    | CtrlNum TOKEN_COMPARE securitykey { ctx->setIds(TOKEN_COMPARE, TOKEN_CPID_CTRL_SCRTY); }
    | CtrlNum TOKEN_COMPARE TOKEN_SECURITYKEY fileName
                                        { ctx->setIds(TOKEN_COMPARE, TOKEN_CPID_CTRL_SCRTY); }
    | CtrlNum OptDelete TOKEN_SECURITYKEY
                                        { ctx->setIds(TOKEN_DELETE, TOKEN_CPID_CTRL_SCRTY); }
    ;

securitykey
    : TOKEN_SECURITYKEY TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_SECURITYKEY, $3); }
    ;

oldsecuritykey
    : TOKEN_OLDSECURITYKEY TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_OLDSECURITYKEY, $3); }
    ;

passphrase
    : %empty
    | TOKEN_PASSPHRASE TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_PASSPHRASE, $3); }
    ;

securitykeyid
    : %empty
    | TOKEN_KEYID TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_KEYID, $3); }
    ;

volatilekeyopt
    : %empty
    | TOKEN_VOLATILEKEY TOKEN_EQUAL nxOnOffOptions
                                        { ctx->append(TOKEN_VOLATILEKEY, $3); }
    ;
