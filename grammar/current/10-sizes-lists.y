/* Value forms that many commands share: sizes, names, RAID levels, drive lists
 * given as enclosure:slot, and the lists of virtual-drive, connector,
 * drive-group and foreign-configuration numbers. Lists append their options
 * as they are reduced, so in the order typed. */

/* A size in 512-byte blocks ("REMAINING" as it stands); a number without a
 * unit is in MB. */
SizeNUnit
    : TOKEN_REMAINING                   { $$ = "REMAINING"; }
    | sizeNumber                        { if (!($$ = sizeBlocks(*ctx, $1, TOKEN_SZ_MB))) REFUSE(kInvalidSize); }
    | sizeNumber TOKEN_SZ_KB            { if (!($$ = sizeBlocks(*ctx, $1, TOKEN_SZ_KB))) REFUSE(kInvalidSize); }
    | sizeNumber TOKEN_SZ_MB            { if (!($$ = sizeBlocks(*ctx, $1, TOKEN_SZ_MB))) REFUSE(kInvalidSize); }
    | sizeNumber TOKEN_SZ_GB            { if (!($$ = sizeBlocks(*ctx, $1, TOKEN_SZ_GB))) REFUSE(kInvalidSize); }
    | sizeNumber TOKEN_SZ_TB            { if (!($$ = sizeBlocks(*ctx, $1, TOKEN_SZ_TB))) REFUSE(kInvalidSize); }
    ;

sizeNumber
    : TOKEN_DEC_NUMBER
    | TOKEN_NUMBER
    ;

CSSize
    : SizeNUnit                         { ctx->append(TOKEN_SIZE, $1); }
    | CSSize TOKEN_COMMA SizeNUnit      { ctx->append(TOKEN_SIZE, $3); }
    ;

/* size=all is the same as no size. */
VDSize
    : %empty
    | TOKEN_SIZE TOKEN_EQUAL CSSize
    | TOKEN_SIZE TOKEN_EQUAL TOKEN_ALL
    ;

/* The scanner hands name=a,b,c over as one word. */
CSAlphaNum
    : TOKEN_ALPHANUM_CONSTANT           { appendPieces(*ctx, TOKEN_NAME, $1); }
    ;

LinkAlphaNum
    : TOKEN_ALPHANUM_CONSTANT           { appendPieces(*ctx, TOKEN_CONNECTOR_NAME, $1); }
    ;

VDName
    : %empty
    | TOKEN_NAME TOKEN_EQUAL CSAlphaNum
    ;

/* The digits as typed, so that RAID 00 stays apart from RAID 0. */
RaidLevel
    : TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_RAID_STR TOKEN_NUMBER
                                        { ctx->append(TOKEN_RAID_TYPE, $4); }
    | TOKEN_RAID_TYPE TOKEN_EQUAL TOKEN_RAID TOKEN_NUMBER
                                        { ctx->append(TOKEN_RAID_TYPE, $4); }
    | TOKEN_RAID TOKEN_NUMBER           { ctx->append(TOKEN_RAID_TYPE, $2); }
    | TOKEN_RAID_STR TOKEN_NUMBER       { ctx->append(TOKEN_RAID_TYPE, $2); }
    ;

/* "D" is the enclosure of directly attached drives. */
EncNumber
    : TOKEN_OBJ_DG                      { $$ = "65535"; }
    | TOKEN_NUMBER
    ;

/* One slot, enclosure pair per drive. A slot without an enclosure takes the
 * enclosure of the drive before it in the same list. */
PDNumber
    : TOKEN_NUMBER                      { REFUSE_IF(appendDrive(*ctx, $1, formatInt(ctx->currentEnclosure))); }
    | TOKEN_RANGE_OF_NUMBERS            { REFUSE_IF(appendDriveRange(*ctx, $1, nullptr)); }
    | EncNumber TOKEN_COLON TOKEN_RANGE_OF_NUMBERS
                                        { setCurrentEnclosure(*ctx, $1);
                                          REFUSE_IF(appendDriveRange(*ctx, $3, $1)); }
    | EncNumber TOKEN_COLON TOKEN_NUMBER
                                        { REFUSE_IF(appendDrive(*ctx, $3, $1));
                                          setCurrentEnclosure(*ctx, $1); }
    ;

PDNumberList
    : PDNumber
    | PDNumber TOKEN_COMMA PDNumberList
    ;

VDNumber
    : TOKEN_NUMBER                      { REFUSE_IF(appendListNumber(*ctx, kVdList, $1)); }
    | TOKEN_RANGE_OF_NUMBERS            { REFUSE_IF(appendListRange(*ctx, kVdList, $1)); }
    ;

VDNumberList
    : VDNumber
    | VDNumber TOKEN_COMMA VDNumberList { REFUSE_IF(checkListValues(*ctx, TOKEN_OBJ_VD, 255)); }
    ;

MODENumber
    : TOKEN_NUMBER                      { REFUSE_IF(appendListNumber(*ctx, kConnectorList, $1)); }
    | TOKEN_RANGE_OF_NUMBERS            { REFUSE_IF(appendListRange(*ctx, kConnectorList, $1)); }
    ;

MODENumberList
    : MODENumber
    | MODENumber TOKEN_COMMA MODENumberList
                                        { REFUSE_IF(checkListValues(*ctx, TOKEN_OBJ_CONNECTORMODE, 255)); }
    ;

DGNumber
    : TOKEN_NUMBER                      { REFUSE_IF(appendListNumber(*ctx, kDriveGroupList, $1)); }
    | TOKEN_RANGE_OF_NUMBERS            { REFUSE_IF(appendListRange(*ctx, kDriveGroupList, $1)); }
    ;

DGNumberList
    : DGNumber
    | DGNumber TOKEN_COMMA DGNumberList
    ;

/* Items may also follow each other without a comma. */
FnNumber
    : TOKEN_NUMBER                      { REFUSE_IF(appendListNumber(*ctx, kForeignList, $1)); }
    | TOKEN_RANGE_OF_NUMBERS            { REFUSE_IF(appendListRange(*ctx, kForeignList, $1)); }
    ;

FnNumberList
    : FnNumber
    | FnNumberList TOKEN_COMMA FnNumber { REFUSE_IF(checkListValues(*ctx, TOKEN_OBJ_FOREIGN, 255)); }
    | FnNumberList FnNumber
    ;
