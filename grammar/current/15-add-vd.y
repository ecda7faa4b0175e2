/* Creation of virtual drives: the ordinary form (drive groups with a RAID
 * level, sizes, names and options), the each form (one drive per drive) and
 * the SSD cache form. The creating processor cuts the slot and enclosure pairs
 * into drive groups by the count that closes each group, so the pairs keep
 * the order typed. */

AddVD
    : CtrlNum TOKEN_ADD TOKEN_VD TOKEN_EACH
                                        { ctx->setIds(TOKEN_ADD, TOKEN_CPID_ADD_VD);
                                          ctx->append(TOKEN_EACH, $4);
                                          ctx->driveCount = 0; }
      RaidLevel VDName DriveGroups2 VDAddOptLst2
    | CtrlNum TOKEN_ADD TOKEN_VD        { ctx->setIds(TOKEN_ADD, TOKEN_CPID_ADD_VD);
                                          ctx->driveCount = 0; }
      RaidLevel VDSize VDName DriveGroups VDAddOptLst
    | CtrlNum TOKEN_ADD TOKEN_VD TLVD   { ctx->setIds(TOKEN_ADD, TOKEN_CPID_ADD_VD);
                                          ctx->driveCount = 0; }
      RaidLevel VDName DriveGroups WriteOpt2 Assign
    ;

/* drives=all selects every drive; it leaves the drive counter as it was. */
Drives
    : TOKEN_DRIVES TOKEN_EQUAL          { beginDriveList(*ctx); }
      PDNumberList
    | TOKEN_DRIVES TOKEN_EQUAL TOKEN_ALL
                                        { ctx->append(TOKEN_OBJ_PD, "706"); }
    ;

Spares
    : TOKEN_HOTSPARE TOKEN_EQUAL        { beginDriveList(*ctx); }
      PDNumberList
    ;

/* Each group is closed by its drive count. */
DriveGroups
    : Drives                            { ctx->appendNumber(TOKEN_DG, ctx->driveCount); }
    | DriveGroups Drives                { ctx->appendNumber(TOKEN_DG, ctx->driveCount); }
    ;

DriveGroups2
    : %empty
    | Drives                            { ctx->appendNumber(TOKEN_DG, ctx->driveCount); }
    | DriveGroups Drives                { ctx->appendNumber(TOKEN_DG, ctx->driveCount); }
    ;

TLVD
    : TOKEN_CC                          { ctx->append(TOKEN_TIERLYN, $1); }
    | TOKEN_TIERLYN                     { ctx->append(TOKEN_TIERLYN, $1); }
    ;

WriteOpt2
    : %empty
    | TOKEN_WB                          { ctx->append(TOKEN_WB, $1); }
    | TOKEN_WT                          { ctx->append(TOKEN_WT, $1); }
    ;

/* Virtual drives to associate with the new cache drive. */
Assign
    : %empty
    | TOKEN_ASSIGNVD TOKEN_EQUAL VDNumberList
                                        { ctx->append(TOKEN_ASSIGNVD, $1); }
    ;
