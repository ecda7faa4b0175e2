/* The current command grammar: its declarations and the frame that every
 * command form plugs into (start rules, printer options, object prefixes with
 * their checks, small shared symbols).
 *
 * How it is built: CMake concatenates grammar/current/NN-*.y in name order,
 * then grammar/current/epilogue.y, into one grammar in the build tree and runs
 * Bison on that (see grammar/AssembleGrammar.cmake). This file comes first.
 * The markers between @ signs are filled in then: the parser's name prefix,
 * the terminals (from grammar/CurrentTokens.def, in code order) and the
 * conflict count.
 *
 * To add a command form:
 *   1. Put its rules in a fragment of its own, grammar/current/NN-name.y, rules
 *      only (no %% and no declarations). Actions see `ctx` (ParseContext*) and
 *      `scanner`; they append options with ctx->append(key, text), set the ids
 *      with ctx->setIds(commandId, processorId), refuse a line with
 *      REFUSE(text) or REFUSE_IF(appendObjectNumber(...)), and use the helpers
 *      of grammar/GrammarSupport.h. Semantic values are the typed texts.
 *   2. Add the form as an alternative of NXclSubOption in 01-forms.y.
 *   3. If its rules bring shift/reduce conflicts (they resolve to the longer
 *      form, by shifting), count them on one line of the fragment, e.g.
 *          //! conflicts: 2 shift/reduce
 *      CMake adds these lines up into %expect, so an unplanned conflict fails
 *      the build; a reduce/reduce conflict always does.
 *   4. Test it with a table in tests/grammar/ (see GrammarDump.h there).
 */

%require "3.8"
%define api.pure full
%define api.prefix {@ARCADM_PREFIX@}
%define api.value.type {const char*}
%define parse.error custom
%parse-param {ParseContext* ctx} {void* scanner}
%lex-param {void* scanner}
%expect @ARCADM_EXPECT_SR@

%code top {
// A fixed stack of 2000 entries that never grows: "memory exhausted" past it.
#define YYINITDEPTH 2000
#define YYMAXDEPTH 2000
}

%code requires {
class ParseContext;
}

%code {
#include <string>

#include "grammar/GrammarSupport.h"

static int yylex(const char** value, void* scanner) { return scanToken(value, scanner); }

// Reached for "memory exhausted"; syntax errors come through yyreport_syntax_error.
static void yyerror(ParseContext*, void* scanner, const char* message) { reportParseError(scanner, message); }

// Refuses the line with the action's own message; no syntax error follows.
#define REFUSE(message)                          \
    do {                                         \
        reportParseError(scanner, (message));    \
        YYABORT;                                 \
    } while (0)

#define REFUSE_IF(check)                         \
    do {                                         \
        const char* refusal_ = (check);          \
        if (refusal_)                            \
            REFUSE(refusal_);                    \
    } while (0)
}

@ARCADM_TOKENS@

%%

clOption
    : CliYaccInit standAlonePageOp
    | CliYaccInit NXclOption printeropwithnolog
    ;

CliYaccInit
    : %empty                            { ctx->beginOptions(); }
    ;

/* "page" alone shows the general help. */
standAlonePageOp
    : TOKEN_PAGE                        { ctx->setIds(TOKEN_HELP_NXCLI, TOKEN_CPID_HELP);
                                          ctx->append(TOKEN_HELP_HELP, "756"); }
    ;

NXclOption
    : NXclSubOption
    | NXclSubOption zrOnly
    ;

zrOnly
    : TOKEN_ZRONLY                      { ctx->append(TOKEN_ZRONLY, ""); }
    ;

/* At most one of logfile, logfile=name, J, page and page=N, and at most one
 * nolog, in either order. */
printeropwithnolog
    : %empty
    | printerop
    | nologoption
    | printerop nologoption
    | nologoption printerop
    ;

nologoption
    : TOKEN_NOLOG                       { ctx->append(TOKEN_NOLOG, ""); }
    ;

printerop
    : TOKEN_SET_LOG_FILE_NAME           { ctx->append(TOKEN_LOG_FILE, "ArcSAS.log"); }
    | TOKEN_SET_LOG_FILE_NAME TOKEN_EQUAL TOKEN_ALPHANUM_CONSTANT
                                        { ctx->append(TOKEN_LOG_FILE, $3); }
    | TOKEN_JSON                        { ctx->command->setOutputFormat(1); }
    | TOKEN_PAGE                        { ctx->command->setPageLength(20); }
    | TOKEN_PAGE TOKEN_EQUAL valueOpt   { ctx->command->setPageLength(pageLengthOf($3)); }
    ;

/* Controllers: /c0, /c0,2, /c0-3,5 or /call; at most 255 of them, each below 256. */
CtrlNumber
    : TOKEN_NUMBER                      { markController(ctx);
                                          REFUSE_IF(appendObjectNumber(*ctx, kControllerNumber, $1)); }
    | TOKEN_RANGE_OF_NUMBERS            { markController(ctx);
                                          REFUSE_IF(appendObjectRange(*ctx, kControllerRange, $1)); }
    ;

CtrlNumList
    : CtrlNumber
    | CtrlNumber TOKEN_COMMA CtrlNumList
                                        { if (ctx->anyValueAtLeast(TOKEN_OBJ_CONTROLLER, 256))
                                              REFUSE(kInvalidObject); }
    ;

CtrlNumALL
    : TOKEN_SLASH TOKEN_CALL            { markController(ctx);
                                          ctx->append(TOKEN_OBJ_CONTROLLER, "706"); }
    ;

CtrlNum
    : TOKEN_SLASH TOKEN_OBJ_CONTROLLER CtrlNumList
                                        { if (ctx->anyValueAtLeast(TOKEN_OBJ_CONTROLLER, 256))
                                              REFUSE(kInvalidObject); }
    | CtrlNumALL
    ;

/* PHYs: /cx/p0, /cx/p0-3,5 or /cx/pall. */
PhyNumRange
    : TOKEN_RANGE_OF_NUMBERS            { REFUSE_IF(appendObjectRange(*ctx, kPhyRange, $1)); }
    ;

PhyNumList
    : TOKEN_NUMBER                      { REFUSE_IF(appendObjectNumber(*ctx, kPhyNumber, $1)); }
    | PhyNumRange
    | PhyNumList TOKEN_COMMA PhyNumRange
    | PhyNumList TOKEN_COMMA TOKEN_NUMBER
                                        { REFUSE_IF(appendObjectNumber(*ctx, kPhyNumber, $3)); }
    ;

PhyNum
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_PHY PhyNumList
    | CtrlNum TOKEN_SLASH TOKEN_PALL    { ctx->append(TOKEN_OBJ_PHY, "706"); }
    ;

/* Lanes: /cx/ln0, /cx/ln0-3,5 or /cx/lnall. */
LaneNumRange
    : TOKEN_RANGE_OF_NUMBERS            { REFUSE_IF(appendObjectRange(*ctx, kLaneRange, $1)); }
    ;

LaneNumList
    : TOKEN_NUMBER                      { REFUSE_IF(appendObjectNumber(*ctx, kLaneNumber, $1)); }
    | LaneNumRange
    | LaneNumList TOKEN_COMMA LaneNumRange
    | LaneNumList TOKEN_COMMA TOKEN_NUMBER
                                        { REFUSE_IF(appendObjectNumber(*ctx, kLaneNumber, $3)); }
    ;

LaneNum
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_LANE LaneNumList
    | CtrlNum TOKEN_SLASH TOKEN_LNALL   { ctx->append(TOKEN_OBJ_LANE, "706"); }
    ;

/* Enclosures: /cx/e252, /cx/e8-10,12 or /cx/eall; each at most 65535. */
EnclNumRange
    : TOKEN_RANGE_OF_NUMBERS            { REFUSE_IF(appendObjectRange(*ctx, kEnclosureRange, $1)); }
    ;

EnclNumList
    : TOKEN_NUMBER                      { REFUSE_IF(appendObjectNumber(*ctx, kEnclosureNumber, $1)); }
    | EnclNumRange
    | EnclNumList TOKEN_COMMA EnclNumRange
    | EnclNumList TOKEN_COMMA TOKEN_NUMBER
                                        { REFUSE_IF(appendObjectNumber(*ctx, kEnclosureNumber, $3)); }
    ;

EnclNum
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_ENCLOSURE EnclNumList
                                        { if (ctx->anyValueAtLeast(TOKEN_OBJ_ENCLOSURE, 65536))
                                              REFUSE(kInvalidObject); }
    | CtrlNum TOKEN_SLASH TOKEN_EALL    { ctx->append(TOKEN_OBJ_ENCLOSURE, "706"); }
    ;

/* Drives by slot: /cx/ex/s3, /cx/s3 (no enclosure: 65535), lists, ranges, sall;
 * each slot below 256. */
DrvNumRange
    : TOKEN_RANGE_OF_NUMBERS            { REFUSE_IF(appendObjectRange(*ctx, kSlotRange, $1)); }
    ;

DrvNumList
    : TOKEN_NUMBER                      { REFUSE_IF(appendObjectNumber(*ctx, kSlotNumber, $1)); }
    | DrvNumRange
    | DrvNumList TOKEN_COMMA DrvNumRange
    | DrvNumList TOKEN_COMMA TOKEN_NUMBER
                                        { REFUSE_IF(appendObjectNumber(*ctx, kSlotNumber, $3)); }
    ;

PdNum
    : EnclNum TOKEN_SLASH TOKEN_OBJ_SLOT DrvNumList
    | EnclNum TOKEN_SLASH TOKEN_SALL    { ctx->append(TOKEN_OBJ_SLOT, "706"); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_SLOT DrvNumList
                                        { ctx->append(TOKEN_OBJ_ENCLOSURE, "65535"); }
    | CtrlNum TOKEN_SLASH TOKEN_SALL    { ctx->append(TOKEN_OBJ_ENCLOSURE, "65535");
                                          ctx->append(TOKEN_OBJ_SLOT, "706"); }
    ;

/* Drive-group numbers of hot-spare affinity. */
ArrNumRange
    : TOKEN_RANGE_OF_NUMBERS            { REFUSE_IF(appendObjectRange(*ctx, kArrayRange, $1)); }
    ;

ArrNumList
    : TOKEN_NUMBER                      { REFUSE_IF(appendObjectNumber(*ctx, kArrayNumber, $1)); }
    | ArrNumRange
    | ArrNumList TOKEN_COMMA ArrNumRange
    | ArrNumList TOKEN_COMMA TOKEN_NUMBER
                                        { REFUSE_IF(appendObjectNumber(*ctx, kArrayNumber, $3)); }
    ;

/* The battery and the cache-protection module. */
CtrlNumBbu
    : CtrlNum TOKEN_SLASH TOKEN_OBJ_BBU { ctx->append(TOKEN_OBJ_BBU, ""); }
    | CtrlNum TOKEN_SLASH TOKEN_OBJ_DK  { ctx->append(TOKEN_OBJ_DK, ""); }
    ;

/* Small symbols that many forms share; their value is the typed text. */
valueOpt
    : TOKEN_ALPHANUM_CONSTANT
    | TOKEN_NUMBER
    ;

nxenDisableOptions
    : TOKEN_NXENABLE
    | TOKEN_DISABLE
    ;

nxOnOffOptions
    : TOKEN_ON
    | TOKEN_OFF
    ;

forceOption
    : %empty
    | TOKEN_FORCE                       { ctx->append(TOKEN_FORCE, ""); }
    ;

Immediate
    : %empty
    | TOKEN_IMMEDIATE                   { ctx->append(TOKEN_IMMEDIATE, ""); }
    ;

useCurrentOpt
    : %empty
    | TOKEN_USECURRENT                  { ctx->append(TOKEN_USECURRENT, ""); }
    ;

AutoCacheType
    : %empty
    | TOKEN_RAID                        { ctx->append(TOKEN_NONSSCR, ""); }
    | TOKEN_WBR                         { ctx->append(TOKEN_WBR, ""); }
    ;

/* An automatic-configuration value: 0 (after R, after WBR or alone, optionally
 * immediate), off, none or jbod; any other number is refused. */
AutoCacheOpts
    : AutoCacheType TOKEN_NUMBER        { if (!isZeroNumber($2))
                                              REFUSE("Invalid type"); }
      Immediate
    | TOKEN_OFF                         { ctx->append(TOKEN_OFF, ""); }
    | TOKEN_NONE                        { ctx->append(TOKEN_NONE, ""); }
    | TOKEN_JBOD                        { ctx->append(TOKEN_TAG_JBOD, ""); }
    ;
