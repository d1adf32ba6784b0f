/*
 * Gives each window beyond the main dialog's templates a dialog template number and gives its
 * controls their ids. Each number appears once as a macro for the resource script and once as a
 * C++ constant copied from that macro, so the script and the code read the same numbers. Each
 * window's controls keep a hundred of their own. A number is changed at its #define only, and the
 * constant follows it.
 */
#pragma once

// The numbers of netvell.exe's windows beyond the main dialog's templates, for its resource
// script (windres runs the C preprocessor over this file) and its code.

// Program > Commissioning…
#define NETVELL_IDD_COMMISSIONING 140
// The commissioning window's controls run from 2001 without gaps up to 2022, so a new control
// takes 2023 and needs both a #define and a constant below.
#define NETVELL_IDC_CW_ADAPTER 2001
#define NETVELL_IDC_CW_DISCOVER 2002
#define NETVELL_IDC_CW_PLAN 2003
#define NETVELL_IDC_CW_FIRST 2004
#define NETVELL_IDC_CW_MASK 2005
#define NETVELL_IDC_CW_GATEWAY 2006
#define NETVELL_IDC_CW_MODEL 2007
#define NETVELL_IDC_CW_FILL 2008
#define NETVELL_IDC_CW_LOAD 2009
#define NETVELL_IDC_CW_SAVE 2010
#define NETVELL_IDC_CW_CHECK 2011
#define NETVELL_IDC_CW_ASSIGN_ALL 2012
#define NETVELL_IDC_CW_EXPORT 2013
#define NETVELL_IDC_CW_USE 2014
#define NETVELL_IDC_CW_PROGRESS 2015
#define NETVELL_IDC_CW_STATUS 2016
#define NETVELL_IDC_CW_ASSIGN_SELECTED 2017
#define NETVELL_IDC_CW_RETRY_FAILED 2018
#define NETVELL_IDC_CW_STOP 2019
#define NETVELL_IDC_CW_FILTER 2020
#define NETVELL_IDC_CW_FILTER_LABEL 2021
#define NETVELL_IDC_CW_PROGRESS_TEXT 2022

// Help > Check network…
#define NETVELL_IDD_CHECK_NETWORK 141
// Check network's controls start at 2101, past the commissioning block, and end at 2108.
#define NETVELL_IDC_CN_ADAPTER 2101
#define NETVELL_IDC_CN_REFRESH 2102
#define NETVELL_IDC_CN_SUMMARY 2103
#define NETVELL_IDC_CN_FINDINGS 2104
#define NETVELL_IDC_CN_PROBE 2105
#define NETVELL_IDC_CN_PROBE_STATUS 2106
#define NETVELL_IDC_CN_ANSWERS 2107
#define NETVELL_IDC_CN_DETAIL 2108

// The main dialog's verification line, below its buttons.
#define NETVELL_IDC_VERIFICATION_LINE 2301

// Program > History…
#define NETVELL_IDD_HISTORY 142
// History's controls take 2201 to 2205.
#define NETVELL_IDC_HI_FILTER 2201
#define NETVELL_IDC_HI_REFRESH 2202
#define NETVELL_IDC_HI_ENTRIES 2203
#define NETVELL_IDC_HI_STATUS 2204
#define NETVELL_IDC_HI_EXPORT 2205

// Find… beside the main dialog's MAC-ID row.
#define NETVELL_IDD_FIND 143
// Find's controls start at 2401; 2301 above belongs to the main dialog and sits between the
// History and Find blocks.
#define NETVELL_IDC_FD_ADAPTER 2401
#define NETVELL_IDC_FD_FIND 2402
#define NETVELL_IDC_FD_DEVICES 2403
#define NETVELL_IDC_FD_STATUS 2404

#ifndef RC_INVOKED
namespace netvell::ids {

// The resource compiler defines RC_INVOKED, so it sees only the macros above; this namespace is
// for the C++ code, where each constant is an int with its macro's value.
inline constexpr int kCommissioningWindow = NETVELL_IDD_COMMISSIONING;
inline constexpr int kCwAdapter = NETVELL_IDC_CW_ADAPTER;
inline constexpr int kCwDiscover = NETVELL_IDC_CW_DISCOVER;
inline constexpr int kCwPlan = NETVELL_IDC_CW_PLAN;
inline constexpr int kCwFirst = NETVELL_IDC_CW_FIRST;
inline constexpr int kCwMask = NETVELL_IDC_CW_MASK;
inline constexpr int kCwGateway = NETVELL_IDC_CW_GATEWAY;
inline constexpr int kCwModel = NETVELL_IDC_CW_MODEL;
inline constexpr int kCwFill = NETVELL_IDC_CW_FILL;
inline constexpr int kCwLoad = NETVELL_IDC_CW_LOAD;
inline constexpr int kCwSave = NETVELL_IDC_CW_SAVE;
inline constexpr int kCwCheck = NETVELL_IDC_CW_CHECK;
inline constexpr int kCwAssignAll = NETVELL_IDC_CW_ASSIGN_ALL;
inline constexpr int kCwExport = NETVELL_IDC_CW_EXPORT;
inline constexpr int kCwUse = NETVELL_IDC_CW_USE;
inline constexpr int kCwProgress = NETVELL_IDC_CW_PROGRESS;
inline constexpr int kCwStatus = NETVELL_IDC_CW_STATUS;
inline constexpr int kCwAssignSelected = NETVELL_IDC_CW_ASSIGN_SELECTED;
inline constexpr int kCwRetryFailed = NETVELL_IDC_CW_RETRY_FAILED;
inline constexpr int kCwStop = NETVELL_IDC_CW_STOP;
inline constexpr int kCwFilter = NETVELL_IDC_CW_FILTER;
inline constexpr int kCwFilterLabel = NETVELL_IDC_CW_FILTER_LABEL;
inline constexpr int kCwProgressText = NETVELL_IDC_CW_PROGRESS_TEXT;

inline constexpr int kCheckNetworkWindow = NETVELL_IDD_CHECK_NETWORK;
inline constexpr int kCnAdapter = NETVELL_IDC_CN_ADAPTER;
inline constexpr int kCnRefresh = NETVELL_IDC_CN_REFRESH;
inline constexpr int kCnSummary = NETVELL_IDC_CN_SUMMARY;
inline constexpr int kCnFindings = NETVELL_IDC_CN_FINDINGS;
inline constexpr int kCnProbe = NETVELL_IDC_CN_PROBE;
inline constexpr int kCnProbeStatus = NETVELL_IDC_CN_PROBE_STATUS;
inline constexpr int kCnAnswers = NETVELL_IDC_CN_ANSWERS;
inline constexpr int kCnDetail = NETVELL_IDC_CN_DETAIL;

// A control of the main dialog, unlike the other names here, which belong to windows of their own.
inline constexpr int kVerificationLine = NETVELL_IDC_VERIFICATION_LINE;

inline constexpr int kHistoryWindow = NETVELL_IDD_HISTORY;
inline constexpr int kHiFilter = NETVELL_IDC_HI_FILTER;
inline constexpr int kHiRefresh = NETVELL_IDC_HI_REFRESH;
inline constexpr int kHiEntries = NETVELL_IDC_HI_ENTRIES;
inline constexpr int kHiStatus = NETVELL_IDC_HI_STATUS;
inline constexpr int kHiExport = NETVELL_IDC_HI_EXPORT;

inline constexpr int kFindWindow = NETVELL_IDD_FIND;
inline constexpr int kFdAdapter = NETVELL_IDC_FD_ADAPTER;
inline constexpr int kFdFind = NETVELL_IDC_FD_FIND;
inline constexpr int kFdDevices = NETVELL_IDC_FD_DEVICES;
inline constexpr int kFdStatus = NETVELL_IDC_FD_STATUS;

}  // namespace netvell::ids
#endif
