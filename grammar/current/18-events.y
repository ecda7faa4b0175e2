/* The controller's event log: /cx show events [type=...] [filter=...] [file=...],
 * eventloginfo, pdfailevents, eventcounters, and their deletion. An enclosing
 * rule's own option follows the options of the parts inside it. */

/* The ids are set as soon as the word after show selects the event forms. */
EvtShow
    : CtrlNum TOKEN_SHOW                { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_EVNT_INFO); }
      showEvtOptions
    | CtrlNum TOKEN_SHOW TOKEN_EVENT_COUNTERS sasPciType
                                        { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_EVNT_INFO);
                                          ctx->append(TOKEN_EVENT_COUNTERS, ""); }
    ;

EvtDelete
    : CtrlNum OptDelete TOKEN_EVENTS    { ctx->setIds(TOKEN_DELETE, TOKEN_CPID_CTRL_EVNT_INFO);
                                          ctx->append(TOKEN_EVENTS, ""); }
    | CtrlNum OptDelete TOKEN_EVENT_COUNTERS sasPciType
                                        { ctx->setIds(TOKEN_DELETE, TOKEN_CPID_CTRL_EVNT_INFO);
                                          ctx->append(TOKEN_EVENT_COUNTERS, ""); }
    ;

/* events, then at most one type, then at most one filter, then at most one file. */
showEvtOptions
    : TOKEN_EVENTS type filter optionalFileName
                                        { ctx->command->setSubTokenId(TOKEN_CPID_CTRL_EVNT_INFO);
                                          ctx->append(TOKEN_EVENTS, ""); }
    | TOKEN_EVENTS type optionalFileName
                                        { ctx->command->setSubTokenId(TOKEN_CPID_CTRL_EVNT_INFO);
                                          ctx->append(TOKEN_EVENTS, ""); }
    | TOKEN_EVENTS filter optionalFileName
                                        { ctx->command->setSubTokenId(TOKEN_CPID_CTRL_EVNT_INFO);
                                          ctx->append(TOKEN_EVENTS, ""); }
    | TOKEN_EVENTS optionalFileName     { ctx->command->setSubTokenId(TOKEN_CPID_CTRL_EVNT_INFO);
                                          ctx->append(TOKEN_EVENTS, ""); }
    | TOKEN_EVENTLOG_INFO               { ctx->command->setSubTokenId(TOKEN_CPID_CTRL_EVNT_INFO);
                                          ctx->append(TOKEN_EVENTLOG_INFO, ""); }
    | TOKEN_PDFAILEVENTS pdFailEvtOptions
                                        { ctx->command->setSubTokenId(TOKEN_CPID_CTRL_EVNT_INFO);
                                          ctx->append(TOKEN_PDFAILEVENTS, ""); }
    ;

type
    : TOKEN_RAID_TYPE TOKEN_EQUAL typeoption
                                        { ctx->append(TOKEN_RAID_TYPE, $3); }
    | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_CCINCON vdNo
                                        { ctx->append(TOKEN_RAID_TYPE, $3); }
    | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_LATEST latestNo
                                        { ctx->append(TOKEN_RAID_TYPE, $3); }
    ;

typeoption
    : TOKEN_SINCEREBOOT
    | TOKEN_SINCESHUTDOWN
    | TOKEN_INCLUDEDELETED
    ;

vdNo
    : TOKEN_VD TOKEN_EQUAL VDNumberList { ctx->append(TOKEN_VD, $1); }
    ;

latestNo
    : TOKEN_EQUAL TOKEN_NUMBER          { ctx->append(TOKEN_LATEST, $2); }
    ;

filterType
    : TOKEN_PRINFO                      { ctx->append(TOKEN_PRINFO, ""); }
    | TOKEN_EVENT_WARNING               { ctx->append(TOKEN_EVENT_WARNING, ""); }
    | TOKEN_EVENT_CRITICAL              { ctx->append(TOKEN_EVENT_CRITICAL, ""); }
    | TOKEN_EVENT_FATAL                 { ctx->append(TOKEN_EVENT_FATAL, ""); }
    ;

/* Its value is the first class word typed. */
filterOptions
    : filterType
    | filterType TOKEN_COMMA filterOptions
    ;

filter
    : TOKEN_FILTER TOKEN_EQUAL filterOptions
                                        { ctx->append(TOKEN_FILTER, $3); }
    ;

pdFailEvtOptions
    : optionalFileName
    | TOKEN_LASTONEDAY optionalFileName { ctx->append(TOKEN_LASTONEDAY, ""); }
    | TOKEN_LASTSEQNUM TOKEN_EQUAL TOKEN_NUMBER optionalFileName
                                        { ctx->append(TOKEN_LASTSEQNUM, $3); }
    | TOKEN_LASTONEDAY TOKEN_LASTSEQNUM TOKEN_EQUAL TOKEN_NUMBER optionalFileName
                                        { ctx->append(TOKEN_LASTSEQNUM, $4);
                                          ctx->append(TOKEN_LASTONEDAY, ""); }
    ;

/* The bus of the event counters, as the code of the word. */
sasPciType
    : %empty
    | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_SAS
                                        { ctx->appendNumber(TOKEN_RAID_TYPE, TOKEN_SAS); }
    | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_PCIE
                                        { ctx->appendNumber(TOKEN_RAID_TYPE, TOKEN_PCIE); }
    ;
