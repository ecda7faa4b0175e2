/* PHYs (show, compare and set the link speed, set the state, reset) and PCIe
 * lanes (show, set the lane speed). Every show and reset carries an option
 * naming its variant, the plain one included. */

CtrlPhy
    : PhyNum TOKEN_SHOW                 { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_PHYINFO); }
      ShowPhyCmdOpt
    | PhyNum TOKEN_COMPARE TOKEN_PHY_LINK_SPEED TOKEN_EQUAL TOKEN_NUMBER
                                        { ctx->append(TOKEN_COMPARE, "");
                                          ctx->append(TOKEN_PHY_LINK_SPEED, $5);
                                          ctx->setIds(TOKEN_COMPARE, TOKEN_CPID_CTRL_PHYINFO); }
    | PhyNum TOKEN_SET                  { ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_PHYINFO); }
      SetPhyCmdOpt
    | PhyNum TOKEN_RESET ResetPhyCmdOpt { ctx->setIds(TOKEN_RESET, TOKEN_CPID_CTRL_PHYINFO); }
    ;

ShowPhyCmdOpt
    : %empty                            { ctx->append(TOKEN_PHY_SHOW, ""); }
    | TOKEN_ALL                         { ctx->append(TOKEN_ALL, ""); }
    | TOKEN_PHY_ERROR_COUNTERS          { ctx->append(TOKEN_PHY_ERROR_COUNTERS, ""); }
    | TOKEN_PHY_EVENTS                  { ctx->append(TOKEN_PHY_EVENTS, ""); }
    ;

ResetPhyCmdOpt
    : %empty                            { ctx->append(TOKEN_RESET, ""); }
    | TOKEN_HARD                        { ctx->append(TOKEN_HARD, ""); }
    | TOKEN_ERRORLOG                    { ctx->append(TOKEN_ERRORLOG, ""); }
    ;

SetPhyCmdOpt
    : TOKEN_PHY_LINK_SPEED TOKEN_EQUAL linkSpeed
                                        { ctx->append(TOKEN_PHY_LINK_SPEED, $3); }
    | TOKEN_STATE TOKEN_EQUAL onoff     { ctx->append(TOKEN_STATE, $3); }
    ;

/* A speed as typed (Gb/s or GT/s); the processor judges it. */
linkSpeed
    : TOKEN_NUMBER
    | TOKEN_DEC_NUMBER
    ;

CtrlLane
    : LaneNum TOKEN_SHOW                { ctx->setIds(TOKEN_SHOW, TOKEN_CPID_CTRL_LANEINFO); }
      ShowLaneCmdOpt
    | LaneNum TOKEN_SET                 { ctx->setIds(TOKEN_SET, TOKEN_CPID_CTRL_LANEINFO); }
      SetLaneCmdOpt
    ;

ShowLaneCmdOpt
    : %empty                            { ctx->append(TOKEN_LANE_SHOW, ""); }
    ;

SetLaneCmdOpt
    : TOKEN_PCI_LANE_SPEED TOKEN_EQUAL laneSpeed
                                        { ctx->append(TOKEN_PCI_LANE_SPEED, $3); }
    ;

laneSpeed
    : TOKEN_NUMBER
    | TOKEN_DEC_NUMBER
    ;
