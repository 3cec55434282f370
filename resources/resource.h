// Resource numbers of the program's resource script (orvela.rc).
#pragma once

// Language documents (resources of type "TEXT"), see lang.rc.
#define IDT_LANG_CHS 146
#define IDT_LANG_GERMAN 147
#define IDT_LANG_SPANISH 148
#define IDT_LANG_FRENCH 149
#define IDT_LANG_CHT 150
#define IDT_LANG_ITALIAN 151
#define IDT_LANG_JAPANESE 152
#define IDT_LANG_DUTCH 153
#define IDT_LANG_PORTUGUESE 154
#define IDT_LANG_TURKISH 155

// The program's icon and the prompt bar's close button, see pages.rc.
#define IDI_PROGRAM 128
#define IDB_CLOSE_BUTTON 144

// The folder tree's check boxes and item pictures, see browser.rc.
#define IDB_TREE_CHECKS 132
#define IDB_TREE_ITEMS 108

// The full-scan dialog's details button: details shown (an up chevron) and
// hidden (a down chevron), see progress.rc. PNG 132 and 133 are the phone
// pages' pictures, PNG 171 the lost-partition page's Full scan.
#define IDP_DETAILS_SHOWN 170
#define IDP_DETAILS_HIDDEN 172

// The program's version (the configuration shows major.minor).
#define ORVELA_VERSION_MAJOR 1
#define ORVELA_VERSION_MINOR 0
#define ORVELA_VERSION_BUILD 0
#define ORVELA_VERSION_REVISION 0
#define ORVELA_VERSION_TEXT "1.0.0.0"
