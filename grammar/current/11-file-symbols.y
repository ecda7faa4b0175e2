/* Small symbols that many command forms share: file names, firmware files with
 * their locale and type, the verb del or delete, and value lists whose typed
 * word the enclosing rule stores. */

/* The value of a file option is the keyword typed (file, fileone, filetwo). */
fileName
    : TOKEN_FILEPATH TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_FILEPATH, $3); }
    ;

fileNameOne
    : TOKEN_FILEPATHONE TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_FILEPATHONE, $3); }
    ;

fileNameTwo
    : TOKEN_FILEPATHTWO TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_FILEPATHTWO, $3); }
    ;

optionalFileName
    : %empty
    | fileName
    ;

pathName
    : TOKEN_SOURCE_PATH TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_SOURCE_PATH, $3); }
    ;

localeoption
    : TOKEN_DUAL                        { ctx->append(TOKEN_DUAL, $1); }
    | TOKEN_ACTIVE                      { ctx->append(TOKEN_ACTIVE, $1); }
    | TOKEN_BACKUP                      { ctx->append(TOKEN_BACKUP, $1); }
    ;

locale
    : TOKEN_LOCALE TOKEN_EQUAL localeoption
                                        { ctx->append(TOKEN_LOCALE, $3); }
    ;

/* Type 2 is the gas-gauge image, which has a processor of its own; a form
 * that sets its processor id after this one has been reduced overrides it. */
fwtype
    : %empty                            { ctx->append(TOKEN_FWTYPE, "0"); }
    | TOKEN_FWTYPE TOKEN_EQUAL TOKEN_NUMBER
                                        { if (std::strtol($3, nullptr, 10) == 2)
                                              ctx->command->setSubTokenId(TOKEN_CPID_GG_FLASH);
                                          ctx->append(TOKEN_FWTYPE, $3); }
    ;

pathNameFwType
    : fileName locale fwtype
    | fileName fwtype
    ;

pathNameOneFwType
    : fileNameOne fwtype
    ;

pathNameTwoFwType
    : fileNameTwo fwtype
    ;

OptionForceTmp
    : %empty
    | TOKEN_FORCE                       { ctx->append(TOKEN_FORCE, $1); }
    ;

/* Each rule that uses it sets its own command id, whichever word was typed. */
OptDelete
    : TOKEN_DEL
    | TOKEN_DELETE
    ;

onoff
    : TOKEN_ON
    | TOKEN_OFF
    ;

personalityOption
    : TOKEN_RAID_STR
    | TOKEN_HBA_STR
    | TOKEN_JBOD
    | TOKEN_EHBA
    ;

fwbootopts
    : TOKEN_PRIMARY
    | TOKEN_SECONDARY
    ;
