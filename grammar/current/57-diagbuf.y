/* The diagnostic buffers of an HBA: register, query, read, release and
 * unregister a trace or snapshot buffer; set, get and delete the triggers that
 * capture it. The action word of each form follows the options of its parts;
 * the processor goes by it. */

DiagBuffer
    : CtrlNum TOKEN_DB TOKEN_DB_REGISTER diagType sizeOption prodMask iopMask plMask irMask
                                        { ctx->append(TOKEN_DB_REGISTER, "");
                                          ctx->setIds(TOKEN_DB, TOKEN_CPID_DIAG_BUFF); }
    | CtrlNum TOKEN_DB TOKEN_DB_QUERY diagType
                                        { ctx->append(TOKEN_DB_QUERY, "");
                                          ctx->setIds(TOKEN_DB, TOKEN_CPID_DIAG_BUFF); }
    | CtrlNum TOKEN_DB TOKEN_DB_RELEASE diagType
                                        { ctx->append(TOKEN_DB_RELEASE, "");
                                          ctx->setIds(TOKEN_DB, TOKEN_CPID_DIAG_BUFF); }
    | CtrlNum TOKEN_DB TOKEN_DB_READ diagType fileName
                                        { ctx->append(TOKEN_DB_READ, "");
                                          ctx->setIds(TOKEN_DB, TOKEN_CPID_DIAG_BUFF); }
    | CtrlNum TOKEN_DB TOKEN_DB_UNREGISTER diagType
                                        { ctx->append(TOKEN_DB_UNREGISTER, "");
                                          ctx->setIds(TOKEN_DB, TOKEN_CPID_DIAG_BUFF); }
    | CtrlNum TOKEN_DB TOKEN_SET triggerTypeVals
                                        { ctx->append(TOKEN_SET, "");
                                          ctx->setIds(TOKEN_DB, TOKEN_CPID_DIAG_BUFF); }
    | CtrlNum TOKEN_DB TOKEN_GET TOKEN_RAID_TYPE TOKEN_EQUAL triggerType
                                        { ctx->append(TOKEN_GET, "");
                                          ctx->setIds(TOKEN_DB, TOKEN_CPID_DIAG_BUFF); }
    | CtrlNum TOKEN_DB TOKEN_GET TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_ALL
                                        { ctx->append(TOKEN_GET, "");
                                          ctx->setIds(TOKEN_DB, TOKEN_CPID_DIAG_BUFF);
                                          ctx->append(TOKEN_ALL, ""); }
    | CtrlNum TOKEN_DB TOKEN_DELETE TOKEN_RAID_TYPE TOKEN_EQUAL triggerType
                                        { ctx->append(TOKEN_DELETE, "");
                                          ctx->setIds(TOKEN_DB, TOKEN_CPID_DIAG_BUFF); }
    | CtrlNum TOKEN_DB TOKEN_DELETE TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_ALL
                                        { ctx->append(TOKEN_DELETE, "");
                                          ctx->setIds(TOKEN_DB, TOKEN_CPID_DIAG_BUFF);
                                          ctx->append(TOKEN_ALL, ""); }
    ;

diagType
    : TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_TRACE
                                        { ctx->append(TOKEN_TRACE, ""); }
    | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_SNAPSHOT
                                        { ctx->append(TOKEN_SNAPSHOT, ""); }
    ;

/* The size and the masks are optional but keep this order. */
sizeOption
    : %empty
    | TOKEN_SIZE TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_SIZE, $3); }
    ;

prodMask
    : %empty
    | TOKEN_PROD_MASK TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_PROD_MASK, $3); }
    ;

iopMask
    : %empty
    | TOKEN_IOP_MASK TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_IOP_MASK, $3); }
    ;

plMask
    : %empty
    | TOKEN_PL_MASK TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_PL_MASK, $3); }
    ;

irMask
    : %empty
    | TOKEN_IR_MASK TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_IR_MASK, $3); }
    ;

/* Trigger values: any non-empty selection of one master trigger and runs of
 * event, MPI and SCSI triggers, in this order. */
triggerTypeVals
    : masterValOpt afterMasterVals
    | eventValOpts afterEventVals
    | mpiValOpts afterMpiVals
    | scsiValOpts
    ;

afterMasterVals
    : %empty
    | eventValOpts afterEventVals
    | mpiValOpts afterMpiVals
    | scsiValOpts
    ;

afterEventVals
    : %empty
    | mpiValOpts afterMpiVals
    | scsiValOpts
    ;

afterMpiVals
    : %empty
    | scsiValOpts
    ;

masterValOpt
    : TOKEN_MASTER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_MASTER, $3); }
    ;

eventValOpts
    : eventValOpt
    | eventValOpts eventValOpt
    ;

eventValOpt
    : TOKEN_EVENT TOKEN_EVENTLOGQUALIFIER TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
      TOKEN_EVENTVALUE TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_EVENT, "");
                                          ctx->append(TOKEN_EVENTLOGQUALIFIER, $4);
                                          ctx->append(TOKEN_EVENTVALUE, $7); }
    ;

mpiValOpts
    : mpiValOpt
    | mpiValOpts mpiValOpt
    ;

mpiValOpt
    : TOKEN_MPI TOKEN_LOGINFO TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
      TOKEN_IOCSTATUS TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_MPI, "");
                                          ctx->append(TOKEN_LOGINFO, $4);
                                          ctx->append(TOKEN_IOCSTATUS, $7); }
    ;

scsiValOpts
    : scsiValOpt
    | scsiValOpts scsiValOpt
    ;

scsiValOpt
    : TOKEN_SCSI TOKEN_SENSEKEY TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
      TOKEN_ASC TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT TOKEN_ASCQ TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_SCSI, "");
                                          ctx->append(TOKEN_SENSEKEY, $4);
                                          ctx->append(TOKEN_ASC, $7);
                                          ctx->append(TOKEN_ASCQ, $10); }
    ;

/* Trigger types: any non-empty selection of master, event, MPI and SCSI, in
 * this order, joined by commas. */
triggerType
    : masterType
    | masterType TOKEN_COMMA triggerTypeAfterMaster
    | triggerTypeAfterMaster
    ;

triggerTypeAfterMaster
    : eventType
    | eventType TOKEN_COMMA triggerTypeAfterEvent
    | triggerTypeAfterEvent
    ;

triggerTypeAfterEvent
    : mpiType
    | mpiType TOKEN_COMMA scsiType
    | scsiType
    ;

masterType
    : TOKEN_MASTER                      { ctx->append(TOKEN_MASTER, ""); }
    ;

eventType
    : TOKEN_EVENT                       { ctx->append(TOKEN_EVENT, ""); }
    ;

mpiType
    : TOKEN_MPI                         { ctx->append(TOKEN_MPI, ""); }
    ;

scsiType
    : TOKEN_SCSI                        { ctx->append(TOKEN_SCSI, ""); }
    ;
