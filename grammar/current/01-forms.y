/* The command forms, one alternative each, in the grammar's order. Each form's
 * rules live in a fragment file of its own; when a fragment lands, its line
 * here is uncommented (one line per form, so parallel changes do not collide).
 * The empty alternative accepts a line without object or verb.
 * The one planned conflict: a line beginning with "page" shifts it as the
 * stand-alone page word rather than taking the empty command first. */
//! conflicts: 1 shift/reduce

NXclSubOption
    : %empty
    | showHelp
    | AddVD
    | DelVD
    | ShowDG
    | ShowFreeSpc
    | StSetVpd
    | StSetSbr
    | ForeignCfg
    | VDExpansion
    | CtrlStart
    | SasAddSet
    | CtrlStop
    | CtrlResume
    | StartDiag
    | PciLinkSpeed
    | CtrlSuspend
    | CtrlSet
    | ItCtrlSet
    | CtrlShow
    | CtrlShowAll
    | CtrlSecurity
    | DequeueLgShow
    | TrmLgShow
    | EvtShow
    | EvtDelete
    | SetSchd
    | CtrlBBUSet
    | CtrlConnectorMode
    | DgMirror
    | ScDriveAuth
    | CtrlBBUMfg
    | CtrlBBUShow
    | CtrlMCBBUShow
    | EnclShow
    | EnclTimeStampSet
    | PdShow
    | PdClear
    | AddHSP
    | DeleteHSP
    | DriveOperation
    | SystemShow
    | VdShow
    | SetDrvState
    | ReplaceMissingDrv
    | SpinDrv
    | VdSet
    | DgSet
//  | VdOpStart
//  | VdOpStop
//  | VdOpSuspend
//  | VdOpResume
    | FlashCtrlFw
    | FlashCompleteCtrlFw
    | setFactorySettings
    | getFactorySettings
    | compareFactorySettings
    | compareITversion
    | compareRawFactorySettings
    | CtrlPhy
    | CtrlLane
    | EnclFWDwnld
    | ShutDown
    | RetentionTest
    | drvFWDwnld
    | drvInstSecureErase
    | PreservedCache
    | FlushCache
    | FlashErase
    | CtrlErase
    | Restart
    | Transform
    | CtrlFac
    | FactoryConfigPage
    | FactoryHwDevicePage
    | SetGetVPD
    | GetSBR
    | GetImage
    | SasCtrlOpt
    | oobCtrlOpt
    | SashiCtrlOpt
    | PersistentPageUpdate
    | SubOEMId
    | FwRegion
    | colInfo
    | SetMFG
    | ShowMFG
    | SetPNPID
    | BBMT
    | PrflShow
    | PrflSet
    | NvramDelete
    | CtrlMemScrubOper
    | NxAliLgShow
    | SetGetConfig
    | PersonalityEPDOpts
    | CfgDelete
    | AddJBOD
    | JbodOpStart
    | JbodOpStop
    | JbodSet
    | JbodShow
    | DelJBOD
    | CtrlDump
    | SystemGet
    | SetClkMode
    | StartDiagWithOption
    | DpmStartStop
    | DpmShowDelete
    | NVMeErrorReporting
    | spdmSecurityCmd
    | DASmartPollInt
    | GetOtc
    | DiagBuffer
    ;
