#pragma once

// Key codes of the key store VOR_TabKeys (keystore.h). A code names one row; its
// kind (number, boolean, text, date) is the kind its readers and writers pass.

namespace schema::key {

#define VOR_KEY_(code) inline constexpr char code[] = #code;

// Every database: structure version (text) and its date.
VOR_KEY_(BADSI08)

// Internal database.
VOR_KEY_(BADSI11)  // program version of the loaded standard data, and its date (account, mortgage: the bank)
VOR_KEY_(BADSI21)  // letterhead: name, address, town, tax code, VAT number, postcode
VOR_KEY_(BADSI22)
VOR_KEY_(BADSI23)
VOR_KEY_(BADSI24)
VOR_KEY_(BADSI25)
VOR_KEY_(BADSI26)
VOR_KEY_(BADSI27)  // number: above 0, reports carry the letterhead
VOR_KEY_(BAFMT03)  // rates mask
VOR_KEY_(BADSI31)  // text: SHA-256 (hex) of the standard data file the standard tables were loaded from

// Account and mortgage heading (in the internal database BADSI01-05 are the
// letterhead's defaults).
VOR_KEY_(BADSI01)
VOR_KEY_(BADSI02)
VOR_KEY_(BADSI03)
VOR_KEY_(BADSI04)
VOR_KEY_(BADSI05)
VOR_KEY_(BADSI10)  // number: days between booking and value date accepted without asking
VOR_KEY_(BADSI12)
VOR_KEY_(BADSI13)
VOR_KEY_(BADSI14)
VOR_KEY_(BADSI15)
VOR_KEY_(BADSI16)  // number and text: account type
VOR_KEY_(BADSI17)  // number and text: relationship type
VOR_KEY_(BADSI18)

// Account database: window options.
VOR_KEY_(BAPAC12)
VOR_KEY_(BAPAC13)
VOR_KEY_(BARICELA01)
VOR_KEY_(BARICELA02)
VOR_KEY_(BARICELA03)
VOR_KEY_(BARICELA04)
VOR_KEY_(BARICELA05)
VOR_KEY_(BARICELA06)
VOR_KEY_(BARICELA07)
VOR_KEY_(BARICELA08)
VOR_KEY_(BARICELA09)
VOR_KEY_(BARICELADD03)
VOR_KEY_(BARICELADD06)
VOR_KEY_(BARICELADD08)
VOR_KEY_(BATABSET)
VOR_KEY_(ACCORDATO01)

// Account database: stems of the annex-title groups; a slot is stem + two digits.
VOR_KEY_(BATABMOVI)
VOR_KEY_(BATABTEG)
VOR_KEY_(BATABTEGT)
VOR_KEY_(BATABRICAL)

// Mortgage database: parameters.
VOR_KEY_(MUTUO01)
VOR_KEY_(MUTUO02)
VOR_KEY_(MUTUO03)
VOR_KEY_(MUTUO04)
VOR_KEY_(MUTUO05)
VOR_KEY_(MUTUO06)
VOR_KEY_(MUTUO07)
VOR_KEY_(MUTUO08)
VOR_KEY_(MUTUO09)
VOR_KEY_(MUTUO10)
VOR_KEY_(MUTUO11)
VOR_KEY_(MUTUO12)

#undef VOR_KEY_

}  // namespace schema::key
