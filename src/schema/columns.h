/*
 * Expands column lists into name constants and column descriptors, then reopens the same
 * namespaces to add the table descriptors and, for some tables, indexes. The three arrays at the
 * end point to those descriptors, one array for each kind of database. The order is binding:
 * constants come before the columns that use them, columns before the table, tables before the
 * arrays. All these objects are constexpr with static storage, so the pointers and spans between
 * them stay valid for the whole run.
 */
#pragma once

// Every table and column of the three kinds of database, as typed descriptors.
// A name is written once, in a column list below; the list yields both the name
// constant (schema::VOR_Movimenti::MvB_DataValuta) and the table's descriptor
// (schema::VOR_Movimenti::table), so SQL text, DDL and work-area layouts built from
// them cannot misspell a field.
//
// Stored kinds (declared SQLite types; see ddl.h):
//   Text(n)  "TEXT(n)" COLLATE NOCASE: the stored files compared and sorted text
//            without regard to case, and the program relies on it (codes, reasons)
//   Short, Long  "INTEGER"
//   Counter  "INTEGER PRIMARY KEY AUTOINCREMENT": a deleted highest id is never reused
//   Single   "FLOAT": read back through float, so values keep single precision
//   Double   "DOUBLE"
//   Date     "DATE", stored "yyyy-mm-dd"
//   Boolean  "BOOLEAN", 0/1
//   Variant  no declared type: the value is stored as it comes (header values
//            whose type is the caller's)
// Every column but a key accepts Null.
//
// Widths of columns the databases never typed are ours; they hold the longest
// values the program writes: key codes 12 characters (TEXT(32)), key texts and
// annex titles 64 (BAS_Testo TEXT(255) to spare), reason texts 32 written
// (MvB_Causale TEXT(64) like the reason's description), report names 23
// (TEXT(32)), report file names with ".RPT" 27 (CodiceReport TEXT(64)).

#include <cstdint>
#include <span>
#include <string_view>

namespace schema {

// The kind alone does not describe a column: a Text also needs its width, and a Long may or may
// not be a key, so Type and Column carry both beside it. Nor can the kind be recovered from the
// declared SQLite type, since Short and Long share one.
enum class Kind : std::uint8_t { Text, Short, Long, Counter, Single, Double, Date, Boolean, Variant };

// Bundles what a column list says about a column into one macro argument, so that C(name, type)
// needs two arguments whatever the kind. VOR_SCHEMA_DESC_ takes it apart again into the fields of
// Column. The defaults let most kinds be written with the kind alone: Type{Kind::Date} has size 0
// and is no key.
struct Type {
    Kind kind;
    int size = 0;             // text width
    bool primaryKey = false;  // a key the writers number themselves (Counter is always a key)
};

namespace t {
inline constexpr Type Short{Kind::Short};
inline constexpr Type Long{Kind::Long};
// The 0 is the unused text width, written out because the key flag comes after it. CRF_ID of
// VOR_Ritenute is the one column that uses this type; other Long id columns carry no key flag.
inline constexpr Type LongKey{Kind::Long, 0, true};
// The key flag is set here too, so code that looks for a table's key can test primaryKey without
// treating Counter as a special case.
inline constexpr Type Counter{Kind::Counter, 0, true};
inline constexpr Type Single{Kind::Single};
inline constexpr Type Double{Kind::Double};
inline constexpr Type Date{Kind::Date};
inline constexpr Type Boolean{Kind::Boolean};
inline constexpr Type Variant{Kind::Variant};
// A function because the width differs from column to column, and constexpr because the lists are
// evaluated inside constexpr arrays. Text(32) gives {Kind::Text, 32, false}. The width is a
// declaration: SQLite does not cut or refuse a longer text.
constexpr Type Text(int n) { return Type{Kind::Text, n}; }
}  // namespace t

// One column with its type flattened into it. The member order must match the initialiser in
// VOR_SCHEMA_DESC_, which fills it by position. The name points to the constant generated for the
// column, so it is null-terminated and need not be freed. Codice of VOR_TabKeys becomes {"Codice",
// Kind::Text, 32, false}.
struct Column {
    const char* name;
    Kind kind;
    int size;
    bool primaryKey;
};

// A plain (neither unique nor primary) index on one column, named after it.
struct Index {
    // The initialisers below give the column's constant twice, first as the index name and then as
    // the indexed column; an index here covers a single column.
    const char* name;
    const char* column;
};

// A light view of a table: the spans own nothing and refer to the static arrays in the table's
// namespace. Copying a Table is cheap, but one built over a local array would dangle once that
// array is gone.
struct Table {
    const char* name;
    std::span<const Column> columns;
    // Empty by default, which lets VOR_SCHEMA_PLAIN_TABLE_ initialise a table from its name and
    // columns alone.
    std::span<const Index> indexes = {};

    // Case-insensitive lookup; nullptr when the table has no such column.
    const Column* find(std::string_view column) const;
};

}  // namespace schema

// ---- column lists -----------------------------------------------------------------------
// One list per table layout: C(name, type). The generated namespace holds `name` (the
// table's name), one constant per column and `columns`.

#define VOR_SCHEMA_NAME_(col, type) inline constexpr char col[] = #col;
// Here `col` is used as an identifier, not turned into a string: it refers to the constant
// VOR_SCHEMA_NAME_ declared, so the name pass has to come first in the same namespace. The
// trailing comma joins the entries, and an array initialiser accepts it after the last one.
#define VOR_SCHEMA_DESC_(col, type) ::schema::Column{col, (type).kind, (type).size, (type).primaryKey},
// LIST is itself a macro, called with the macro to apply to each column, which is how one list
// yields both constants and descriptors. For VOR_FIDI this gives name = "VOR_FIDI", four constants
// and a `columns` array of four. A column must not be called name, columns, indexes or table, as
// these share the namespace. The order of the list becomes the order of `columns`.
#define VOR_SCHEMA_TABLE_(tableName, LIST)                                    \
    namespace tableName {                                                     \
    inline constexpr char name[] = #tableName;                                \
    LIST(VOR_SCHEMA_NAME_)                                                    \
    inline constexpr ::schema::Column columns[] = {LIST(VOR_SCHEMA_DESC_)};   \
    }

// The four columns reference tables share.
#define VOR_SCHEMA_REFERENCE_(C, codeWidth, descriptionWidth) \
    C(Codice, t::Text(codeWidth))                             \
    C(Descrizione, t::Text(descriptionWidth))                 \
    C(Attivo, t::Boolean)                                     \
    C(DataRuriridomento, t::Date)

// ---- every database ----

#define VOR_SCHEMA_VOR_TabKeys_(C)  \
    VOR_SCHEMA_REFERENCE_(C, 32, 64) \
    C(BAS_Tipo, t::Short)            \
    C(BAS_Numerico, t::Double)       \
    C(BAS_Boolean, t::Boolean)       \
    C(BAS_Testo, t::Text(255))

// ---- internal database ----

#define VOR_SCHEMA_VOR_Causali_(C)   \
    C(TMB_ID, t::Counter)            \
    C(Codice, t::Text(12))           \
    C(Descrizione, t::Text(64))      \
    C(TMB_Segno, t::Text(1))         \
    C(TMB_Operazione, t::Boolean)    \
    C(TMB_Codice, t::Text(3))        \
    C(Attivo, t::Boolean)            \
    C(DataRuriridomento, t::Date)

// Codes are 12 wide here, against 32 in most lists built on the reference block. TIM_ID is a plain
// Long without the key flag, so this table's descriptor marks no primary key.
#define VOR_SCHEMA_VOR_TipoMovimenti_(C) \
    VOR_SCHEMA_REFERENCE_(C, 12, 64)      \
    C(TIM_ID, t::Long)

// CRF_ID is a key but no Counter: its numbers come from the writer, and two rows cannot share one.
// The reference block supplies the first four columns, so the key stands last; code must find it
// by its flag, not by its position.
#define VOR_SCHEMA_VOR_Ritenute_(C) \
    VOR_SCHEMA_REFERENCE_(C, 32, 32) \
    C(CRF_PRitenuta, t::Double)      \
    C(CRF_ID, t::LongKey)

// Has neither a Counter nor a flagged key, and nothing in the descriptor keeps two rows from
// holding the same Codice. The ten Short columns at the end run from F0T to F9T, so a loop that
// builds their names counts from 0.
#define VOR_SCHEMA_VOR_Reports_(C)  \
    VOR_SCHEMA_REFERENCE_(C, 32, 64) \
    C(Rpt_Rapporto, t::Text(32))     \
    C(Rpt_Gruppo, t::Text(32))       \
    C(Rpt_Printer, t::Text(128))     \
    C(Rpt_Copie, t::Short)           \
    C(Rpt_OPrinter, t::Boolean)      \
    C(Rpt_OFile, t::Boolean)         \
    C(Rpt_ODisplay, t::Boolean)      \
    C(Rpt_ORemote, t::Boolean)       \
    C(Rpt_OEMail, t::Boolean)        \
    C(Rpt_LCodice, t::Boolean)       \
    C(Rpt_LData, t::Boolean)         \
    C(Rpt_SData, t::Boolean)         \
    C(Rpt_F0T, t::Short)             \
    C(Rpt_F1T, t::Short)             \
    C(Rpt_F2T, t::Short)             \
    C(Rpt_F3T, t::Short)             \
    C(Rpt_F4T, t::Short)             \
    C(Rpt_F5T, t::Short)             \
    C(Rpt_F6T, t::Short)             \
    C(Rpt_F7T, t::Short)             \
    C(Rpt_F8T, t::Short)             \
    C(Rpt_F9T, t::Short)

// The numbered groups do not start alike: N and A run from 01 to 05, X and Y from 00 to 20, Studio
// from 00 to 09. A loop over X or Y therefore has 21 columns to cover, and one over N or A must
// not begin at 0. The A group holds the only Variant columns of these lists, so their values keep
// the type they were written with. The table has no id column.
#define VOR_SCHEMA_VOR_HReports_(C)                                                         \
    C(RagioneSocialeAzi, t::Text(64))                                                       \
    C(PartitaIVAAzi, t::Text(64))                                                           \
    C(CodiceInizio, t::Text(32))                                                            \
    C(CodiceFine, t::Text(32))                                                              \
    C(DataInizio, t::Date)                                                                  \
    C(DataFine, t::Date)                                                                    \
    C(CodiceDatiI, t::Text(32))                                                             \
    C(CodiceDatiF, t::Text(32))                                                             \
    C(CodiceReport, t::Text(64))                                                            \
    C(DataStampa, t::Date)                                                                  \
    C(Divisa, t::Boolean)                                                                   \
    C(DisponibileN01, t::Double) C(DisponibileN02, t::Double) C(DisponibileN03, t::Double)  \
    C(DisponibileN04, t::Double) C(DisponibileN05, t::Double)                               \
    C(DisponibileA01, t::Variant) C(DisponibileA02, t::Variant) C(DisponibileA03, t::Variant) \
    C(DisponibileA04, t::Variant) C(DisponibileA05, t::Variant)                             \
    C(DisponibileX00, t::Text(64)) C(DisponibileX01, t::Text(64)) C(DisponibileX02, t::Text(64)) \
    C(DisponibileX03, t::Text(64)) C(DisponibileX04, t::Text(64)) C(DisponibileX05, t::Text(64)) \
    C(DisponibileX06, t::Text(64)) C(DisponibileX07, t::Text(64)) C(DisponibileX08, t::Text(64)) \
    C(DisponibileX09, t::Text(64)) C(DisponibileX10, t::Text(64)) C(DisponibileX11, t::Text(64)) \
    C(DisponibileX12, t::Text(64)) C(DisponibileX13, t::Text(64)) C(DisponibileX14, t::Text(64)) \
    C(DisponibileX15, t::Text(64)) C(DisponibileX16, t::Text(64)) C(DisponibileX17, t::Text(64)) \
    C(DisponibileX18, t::Text(64)) C(DisponibileX19, t::Text(64)) C(DisponibileX20, t::Text(64)) \
    C(DisponibileY00, t::Double) C(DisponibileY01, t::Double) C(DisponibileY02, t::Double)  \
    C(DisponibileY03, t::Double) C(DisponibileY04, t::Double) C(DisponibileY05, t::Double)  \
    C(DisponibileY06, t::Double) C(DisponibileY07, t::Double) C(DisponibileY08, t::Double)  \
    C(DisponibileY09, t::Double) C(DisponibileY10, t::Double) C(DisponibileY11, t::Double)  \
    C(DisponibileY12, t::Double) C(DisponibileY13, t::Double) C(DisponibileY14, t::Double)  \
    C(DisponibileY15, t::Double) C(DisponibileY16, t::Double) C(DisponibileY17, t::Double)  \
    C(DisponibileY18, t::Double) C(DisponibileY19, t::Double) C(DisponibileY20, t::Double)  \
    C(Studio00, t::Text(64)) C(Studio01, t::Text(64)) C(Studio02, t::Text(64))              \
    C(Studio03, t::Text(64)) C(Studio04, t::Text(64)) C(Studio05, t::Text(64))              \
    C(Studio06, t::Text(64)) C(Studio07, t::Text(64)) C(Studio08, t::Text(64))              \
    C(Studio09, t::Text(64))

// ALL_NumStandard and ALL_NumImpostato are text, not numbers, so "00" and "0" stay different
// values and a leading zero survives storing. A comparison by value must convert them first.
// ALL_NumGruppo, by contrast, is a Long.
#define VOR_SCHEMA_VOR_Allegati_(C)   \
    VOR_SCHEMA_REFERENCE_(C, 32, 64)   \
    C(ALL_Applicazione, t::Text(32))   \
    C(ALL_Elaborazione, t::Text(32))   \
    C(ALL_TitStandard, t::Text(64))    \
    C(ALL_NumStandard, t::Text(8))     \
    C(ALL_NumGruppo, t::Long)          \
    C(ALL_Titolo, t::Text(64))         \
    C(ALL_NumImpostato, t::Text(8))    \
    C(ALL_ID, t::Counter)

// PAT_ID is the key; Codice is an ordinary column, so the descriptor does not stop the same code
// from being entered twice.
#define VOR_SCHEMA_VOR_Patch_(C)       \
    VOR_SCHEMA_REFERENCE_(C, 32, 64)    \
    C(PAT_DataApplicazione, t::Date)    \
    C(PAT_ID, t::Counter)

// ---- rate tables (both sides) ----

#define VOR_SCHEMA_InteressiT_(C)   \
    VOR_SCHEMA_REFERENCE_(C, 32, 64) \
    C(TIN_ID, t::Counter)            \
    C(TIN_Tipo, t::Short)

// Band rates 2 to 4 are DOUBLE in the internal database, SINGLE elsewhere.
#define VOR_SCHEMA_InteressiR_(C, BandRate) \
    C(TIR_DataRuriridomento, t::Date)        \
    C(TIR_PInteresse, t::Single)             \
    C(TIR_IDTestata, t::Long)                \
    C(TIR_ID, t::Counter)                    \
    C(TIR_VEInteresse, t::Double)            \
    C(TIR_VLInteresse, t::Double)            \
    C(TIR_PInteresse1, BandRate)             \
    C(TIR_VEInteresse1, t::Double)           \
    C(TIR_VLInteresse1, t::Double)           \
    C(TIR_PInteresse2, BandRate)             \
    C(TIR_VEInteresse2, t::Double)           \
    C(TIR_VLInteresse2, t::Double)           \
    C(TIR_PInteresse3, BandRate)             \
    C(TIR_VEInteresse3, t::Double)           \
    C(TIR_VLInteresse3, t::Double)           \
    C(TIR_PCMS, t::Single)                   \
    C(TIR_PCMS1, t::Single)                  \
    C(TIR_PCMS2, t::Single)                  \
    C(TIR_PCMS3, t::Single)
// VOR_SCHEMA_TABLE_ and the name and descriptor passes use lists that take one argument, while the
// rate list takes two. These wrappers fix the second. Three columns differ between the two
// results, TIR_PInteresse1 to TIR_PInteresse3; TIR_PInteresse and the TIR_PCMS columns are Single
// in both.
#define VOR_SCHEMA_InteressiR_Double_(C) VOR_SCHEMA_InteressiR_(C, t::Double)
// Also the list from which the name constants are made, which works for both layouts because the
// name pass ignores the type. A column added to VOR_SCHEMA_InteressiR_ reaches both layouts at
// once.
#define VOR_SCHEMA_InteressiR_Single_(C) VOR_SCHEMA_InteressiR_(C, t::Single)

// ---- account database ----

#define VOR_SCHEMA_VOR_Movimenti_(C)     \
    C(MvB_ID, t::Counter)                 \
    C(DataRuriridomento, t::Date)         \
    C(MvB_DataValuta, t::Date)            \
    C(MvB_VLImporto, t::Double)           \
    C(MvB_VEImporto, t::Double)           \
    C(MvB_Segno, t::Text(1))              \
    C(MvB_TipoOperazione, t::Long)        \
    C(MvB_IDCausale, t::Long)             \
    C(MvB_Causale, t::Text(64))           \
    C(MvB_Operazione, t::Boolean)         \
    C(MvB_Documento, t::Text(32))         \
    C(Descrizione, t::Text(64))           \
    C(Attivo, t::Boolean)

// CBX_IDRiga is an indexed plain Long, so several rows may carry the same value; CBX_ID is what
// identifies a row. The VE and VL columns come in pairs of the same kind, so a swapped pair would
// compile without a word.
#define VOR_SCHEMA_VOR_CBX_(C)       \
    C(CBX_IDRiga, t::Long)            \
    C(CBX_VEInteressiD, t::Double)    \
    C(CBX_VLInteressiD, t::Double)    \
    C(CBX_VEInteressiA, t::Double)    \
    C(CBX_VLInteressiA, t::Double)    \
    C(CBX_VESpese, t::Double)         \
    C(CBX_VLSpese, t::Double)         \
    C(CBX_VECMS, t::Double)           \
    C(CBX_VLCMS, t::Double)           \
    C(CBX_ID, t::Counter)

// Used for two tables, VOR_Saldi and VOR_SaldiDisponibilita: a column added or moved here changes
// both. Each gets its own set of constants with the same text, so SQL for one should take its
// names from that table's namespace.
#define VOR_SCHEMA_VOR_Saldi_(C)   \
    C(DataRuriridomento, t::Date)   \
    C(SAL_VEDare, t::Double)        \
    C(SAL_VEAvere, t::Double)       \
    C(SAL_VLDare, t::Double)        \
    C(SAL_VLAvere, t::Double)       \
    C(SAL_Movimenti, t::Long)       \
    C(SAL_ID, t::Counter)

// MvA_ID is a plain Long, not a Counter, so no key is flagged and its numbers have to be supplied
// by the writer. Descrizione is declared 32 wide, half the width it has in VOR_Movimenti.
#define VOR_SCHEMA_VOR_Preanalisi_(C) \
    C(DataRuriridomento, t::Date)      \
    C(Descrizione, t::Text(32))        \
    C(MvA_VEImporto, t::Double)        \
    C(MvA_VLImporto, t::Double)        \
    C(MvA_VENumeri, t::Double)         \
    C(MvA_VLNumeri, t::Double)         \
    C(MvA_VESaldo, t::Double)          \
    C(MvA_VLSaldo, t::Double)          \
    C(MvA_VESpese, t::Double)          \
    C(MvA_VLSpese, t::Double)          \
    C(MvA_Giorni, t::Long)             \
    C(MvA_TipoOperazione, t::Long)     \
    C(MvA_ID, t::Long)

// VL comes before VE here, while VOR_Saldi lists its VE columns first. The order of such pairs
// varies between lists, so values should be bound by column name and not by a position learnt from
// another table.
#define VOR_SCHEMA_VOR_FIDI_(C)        \
    C(FID_ID, t::Counter)               \
    C(FID_DataRuriridomento, t::Date)   \
    C(FID_VLFido, t::Double)            \
    C(FID_VEFido, t::Double)

// The five SPE_P columns are Single and the amounts Double. A percentage read back has float
// precision: 0.1 stored here does not compare equal to the double 0.1, so tests for equality need
// a tolerance or the same rounding on both sides.
#define VOR_SCHEMA_VOR_Parametri_(C)       \
    C(SPE_ID, t::Counter)                   \
    C(SPE_DataRuriridomento, t::Date)       \
    C(SPE_PMassScoperto, t::Single)         \
    C(SPE_PMassScopertoFF, t::Single)       \
    C(SPE_PEntroFido, t::Single)            \
    C(SPE_PFuoriFido, t::Single)            \
    C(SPE_PRitenutaFiscale, t::Single)      \
    C(SPE_VLSpeseConto, t::Double)          \
    C(SPE_VESpeseConto, t::Double)          \
    C(SPE_VLSpeseOperazioni, t::Double)     \
    C(SPE_VESpeseOperazioni, t::Double)

// Four sets of three columns, numbered from 1 to 4. The TIR_PCMS columns of the rate rows are
// numbered differently, with no digit on the first and then 1 to 3, so a suffix cannot be carried
// over from one table to the other. The percentages are Double here and Single there.
#define VOR_SCHEMA_VOR_CMS_(C)                                                        \
    C(CMS_DataRuriridomento, t::Date)                                                  \
    C(CMS_ID, t::Counter)                                                              \
    C(CMS_PCMS1, t::Double) C(CMS_VELimite1, t::Double) C(CMS_VLLimite1, t::Double)    \
    C(CMS_PCMS2, t::Double) C(CMS_VELimite2, t::Double) C(CMS_VLLimite2, t::Double)    \
    C(CMS_PCMS3, t::Double) C(CMS_VELimite3, t::Double) C(CMS_VLLimite3, t::Double)    \
    C(CMS_PCMS4, t::Double) C(CMS_VELimite4, t::Double) C(CMS_VLLimite4, t::Double)

// VOA_ID is a plain Long with no key flag, so the database neither numbers these rows nor refuses
// a repeated id. The two day counts, VOA_NGiorni and VOA_NGiorniS, are separate columns that
// differ by one letter.
#define VOR_SCHEMA_VOR_Accordato_(C) \
    C(VOA_Trimestre, t::Long)         \
    C(VOA_DataInizio, t::Date)        \
    C(VOA_DataFine, t::Date)          \
    C(VOA_NGiorni, t::Long)           \
    C(VOA_NMovimenti, t::Long)        \
    C(VOA_VEScoperto, t::Double)      \
    C(VOA_VLScoperto, t::Double)      \
    C(VOA_VEAccordato, t::Double)     \
    C(VOA_VLAccordato, t::Double)     \
    C(VOA_VETotaleD, t::Double)       \
    C(VOA_VLTotaleD, t::Double)       \
    C(VOA_VETotaleA, t::Double)       \
    C(VOA_VLTotaleA, t::Double)       \
    C(VOA_NGiorniS, t::Long)          \
    C(VOA_DataS, t::Date)             \
    C(VOA_ID, t::Long)

// Three numbers and no id: the descriptor offers nothing to single out one row, so an update or
// delete has to go by the values or take the whole table.
#define VOR_SCHEMA_VOR_Capitalizzazione_(C) \
    C(VOC_AnnoPartenza, t::Long)             \
    C(VOC_MesePartenza, t::Long)             \
    C(VOC_NCapitalizzazione, t::Long)

// The id columns stand in the order A, P and the code columns in the order P, A. An insert by
// position that assumed one order for both would swap two values of the same kind and raise no
// error.
#define VOR_SCHEMA_VOR_Ricalcolo_(C)  \
    C(DataRuriridomento, t::Date)      \
    C(RIC_IDTassiA, t::Long)           \
    C(RIC_IDTassiP, t::Long)           \
    C(RIC_CodTassiP, t::Text(12))      \
    C(RIC_CodTassiA, t::Text(12))      \
    C(RIC_ID, t::Counter)

// The key, VOE_ID, stands in the middle of the list, followed by further columns, so the last
// column must not be taken for the id. The numbered sets repeat the same six columns for 1 to 4,
// with D before C in each pair; the unnumbered set has a third member, DFF, which the numbered
// ones lack. Percentages are Double here, unlike the Single ones of VOR_AnalisiTEG.
#define VOR_SCHEMA_VOR_Elaborazione_(C)                                                         \
    C(VOE_DataValuta, t::Date)                                                                  \
    C(VOE_VImporto, t::Double)                                                                  \
    C(VOE_VSaldi, t::Double)                                                                    \
    C(VOE_Giorni, t::Long)                                                                      \
    C(VOE_NumeriD, t::Double)                                                                   \
    C(VOE_NumeriC, t::Double)                                                                   \
    C(VOE_NumeriDFF, t::Double)                                                                 \
    C(VOE_PInteresseD, t::Double)                                                               \
    C(VOE_PInteresseC, t::Double)                                                               \
    C(VOE_PInteresseDFF, t::Double)                                                             \
    C(VOE_VInteresseD, t::Double)                                                               \
    C(VOE_VInteresseC, t::Double)                                                               \
    C(VOE_VInteresseDFF, t::Double)                                                             \
    C(VOE_VFido, t::Double)                                                                     \
    C(Descrizione, t::Text(64))                                                                 \
    C(VOE_PInteresseD1, t::Double) C(VOE_PInteresseC1, t::Double)                               \
    C(VOE_VInteresseD1, t::Double) C(VOE_VInteresseC1, t::Double)                               \
    C(VOE_VNumeriD1, t::Double) C(VOE_VNumeriC1, t::Double)                                     \
    C(VOE_PInteresseD2, t::Double) C(VOE_PInteresseC2, t::Double)                               \
    C(VOE_VInteresseD2, t::Double) C(VOE_VInteresseC2, t::Double)                               \
    C(VOE_VNumeriD2, t::Double) C(VOE_VNumeriC2, t::Double)                                     \
    C(VOE_PInteresseD3, t::Double) C(VOE_PInteresseC3, t::Double)                               \
    C(VOE_VInteresseD3, t::Double) C(VOE_VInteresseC3, t::Double)                               \
    C(VOE_VNumeriD3, t::Double) C(VOE_VNumeriC3, t::Double)                                     \
    C(VOE_PInteresseD4, t::Double) C(VOE_PInteresseC4, t::Double)                               \
    C(VOE_VInteresseD4, t::Double) C(VOE_VInteresseC4, t::Double)                               \
    C(VOE_VNumeriD4, t::Double) C(VOE_VNumeriC4, t::Double)                                     \
    C(VOE_ID, t::Counter)                                                                       \
    C(VOE_DataOperazione, t::Date)                                                              \
    C(VOE_Capitalizzazione, t::Long)                                                            \
    C(VOE_VDare, t::Double) C(VOE_VAvere, t::Double) C(VOE_VPagamenti, t::Double)               \
    C(VOE_VInteressiExtra, t::Double) C(VOE_VInteressiExtraP, t::Double)                        \
    C(VOE_VSpese, t::Double) C(VOE_VSpeseP, t::Double) C(VOE_VCMS, t::Double)                   \
    C(VOE_VCMSP, t::Double) C(VOE_VPInteressiExtra, t::Double) C(VOE_VPSpese, t::Double)        \
    C(VOE_VPCMS, t::Double)                                                                     \
    C(VOE_Trimestre, t::Long)                                                                   \
    C(VOE_VInteressiExtraRes, t::Double) C(VOE_VSpeseRes, t::Double) C(VOE_VCMSRes, t::Double)  \
    C(VOE_VPERCCMS1, t::Double) C(VOE_VPERCCMS2, t::Double)                                     \
    C(VOE_VPERCCMS3, t::Double) C(VOE_VPERCCMS4, t::Double)                                     \
    C(VOE_VLIMCMS1, t::Double) C(VOE_VLIMCMS2, t::Double)                                       \
    C(VOE_VLIMCMS3, t::Double) C(VOE_VLIMCMS4, t::Double)

// Five section numbers stand first, as separate Long columns; none of them is indexed, and VOK_ID
// is the key. There is one column each for numbers, rate and interest, where VOR_Elaborazione
// splits them into D, C and DFF.
#define VOR_SCHEMA_VOR_Riepilogo_(C)                                                   \
    C(VOK_Sezione1, t::Long) C(VOK_Sezione2, t::Long) C(VOK_Sezione3, t::Long)          \
    C(VOK_Sezione4, t::Long) C(VOK_Sezione5, t::Long)                                   \
    C(VOK_Descrizione, t::Text(64))                                                     \
    C(VOK_VImporto, t::Double)                                                          \
    C(VOK_VSaldi, t::Double)                                                            \
    C(VOK_Giorni, t::Long)                                                              \
    C(VOK_VNumeri, t::Double)                                                           \
    C(VOK_PInteresse, t::Double)                                                        \
    C(VOK_VInteresse, t::Double)                                                        \
    C(VOK_DataValuta, t::Date)                                                          \
    C(VOK_DataOperazione, t::Date)                                                      \
    C(VOK_ID, t::Counter)

// The order of the letters changes within the list: VNumeri goes D, C, S, while VInteresse and
// PInteresse go C, D. Code that fills these columns in a loop or by position has to follow each
// group's own order.
#define VOR_SCHEMA_VOR_AnalisiTEG_(C) \
    C(ATG_Sezione, t::Long)            \
    C(ATG_Giorni, t::Long)             \
    C(ATG_Descrizione, t::Text(64))    \
    C(ATG_DataValuta, t::Date)         \
    C(ATG_DataOperazione, t::Date)     \
    C(ATG_VImporto, t::Double)         \
    C(ATG_VSaldi, t::Double)           \
    C(ATG_VNumeriD, t::Double)         \
    C(ATG_VNumeriC, t::Double)         \
    C(ATG_VNumeriS, t::Double)         \
    C(ATG_VInteresseC, t::Double)      \
    C(ATG_VInteresseD, t::Double)      \
    C(ATG_PInteresseC, t::Single)      \
    C(ATG_PInteresseD, t::Single)      \
    C(ATG_ID, t::Counter)

// The dates ending in C are Text(10) and those ending in V are Date. The C pair sorts and compares
// as text, character by character, so it cannot stand in for the V pair in a date comparison. Many
// columns have a twin with a further P, such as CET_VLCMS and CET_VLCMSP, both Double; a missing P
// picks another column and still compiles. CET_Soglia is a Long among Doubles.
#define VOR_SCHEMA_VOR_ElabTrimestrale_(C)                                                   \
    C(CET_Trimestre, t::Text(10))                                                             \
    C(CET_DataInizioC, t::Text(10))                                                           \
    C(CET_DataFineC, t::Text(10))                                                             \
    C(CET_DataInizioV, t::Date)                                                               \
    C(CET_DataFineV, t::Date)                                                                 \
    C(CET_GiorniC, t::Long)                                                                   \
    C(CET_GiorniV, t::Long)                                                                   \
    C(CET_Registrazioni, t::Long)                                                             \
    C(CET_PTEB, t::Double) C(CET_PTEBP, t::Double) C(CET_PTEG, t::Double)                     \
    C(CET_PTEGP, t::Double) C(CET_PTEGNETTOP, t::Double) C(CET_PTEGMedioGU, t::Double)        \
    C(CET_PTEGMedioGUSU, t::Double)                                                           \
    C(CET_Soglia, t::Long)                                                                    \
    C(CET_PTEGMedioEC, t::Double)                                                             \
    C(CET_Giorni, t::Long)                                                                    \
    C(CET_VLInteressiD, t::Double) C(CET_VEInteressiD, t::Double)                             \
    C(CET_PTEGInteressiD, t::Double)                                                          \
    C(CET_VLInteressiDP, t::Double) C(CET_VEInteressiDP, t::Double)                           \
    C(CET_PTEGInteressiDP, t::Double)                                                         \
    C(CET_VLCMS, t::Double) C(CET_VECMS, t::Double) C(CET_PTEGCMS, t::Double)                 \
    C(CET_VLCMSP, t::Double) C(CET_VECMSP, t::Double) C(CET_PTEGCMSP, t::Double)              \
    C(CET_VLSpeseT, t::Double) C(CET_VESpeseT, t::Double) C(CET_PTEGSpeseT, t::Double)        \
    C(CET_VLSpeseTP, t::Double) C(CET_VESpeseTP, t::Double) C(CET_PTEGSpeseTP, t::Double)     \
    C(CET_VLSpeseV, t::Double) C(CET_VESpeseV, t::Double) C(CET_PTEGSpeseV, t::Double)        \
    C(CET_VLSpeseVP, t::Double) C(CET_VESpeseVP, t::Double) C(CET_PTEGSpeseVP, t::Double)     \
    C(CET_VLAltriR, t::Double) C(CET_VEAltriR, t::Double)                                     \
    C(CET_VLInteressiC, t::Double) C(CET_VEInteressiC, t::Double)                             \
    C(CET_VLScopertoMedio, t::Double) C(CET_VEScopertoMedio, t::Double)                       \
    C(CET_VLNumeriDC, t::Double) C(CET_VENumeriDC, t::Double)                                 \
    C(CET_VLNumeriDV, t::Double) C(CET_VENumeriDV, t::Double)                                 \
    C(CET_VLAccrediti, t::Double) C(CET_VEAccrediti, t::Double)                               \
    C(CET_VLAddebiti, t::Double) C(CET_VEAddebiti, t::Double)                                 \
    C(CET_VLSaldo, t::Double) C(CET_VESaldo, t::Double)                                       \
    C(CET_VLScopertoMedioP, t::Double) C(CET_VEScopertoMedioP, t::Double)                     \
    C(CET_ID, t::Counter)

// CAP_Descrizione is as wide as Descrizione in VOR_Causali and MvB_Causale in VOR_Movimenti, 64 in
// all three, so a text that fits there fits here. It is indexed below but not unique: the same
// description can occur in several rows.
#define VOR_SCHEMA_VOR_CausaliPrint_(C) \
    C(CAP_Descrizione, t::Text(64))      \
    C(CAP_Registrazioni, t::Long)        \
    C(CAP_Causali, t::Long)              \
    C(CAP_ID, t::Counter)

// ---- mortgage database ----

#define VOR_SCHEMA_ZEL_Rate_(C)       \
    C(RAT_ID, t::Counter)              \
    C(RAT_Rata, t::Long)               \
    C(RAT_DataScadenza, t::Date)       \
    C(RAT_PInteresse, t::Single)       \
    C(RAT_Stato, t::Long)              \
    C(RAT_VLImporto, t::Double)        \
    C(RAT_VEImporto, t::Double)        \
    C(RAT_VLQCapitale, t::Double)      \
    C(RAT_VEQCapitale, t::Double)      \
    C(Descrizione, t::Text(64))        \
    C(Attivo, t::Boolean)              \
    C(DataRuriridomento, t::Date)

// Holds the same twelve column names as ZEL_Rate in another order: RAT_ID is first there and
// eleventh here. Copying rows between the two with SELECT * would put values in the wrong columns,
// so the columns must be named. Descrizione is 32 wide here and 64 there.
#define VOR_SCHEMA_ZEL_RateRic_(C)    \
    C(DataRuriridomento, t::Date)      \
    C(Descrizione, t::Text(32))        \
    C(Attivo, t::Boolean)              \
    C(RAT_VLImporto, t::Double)        \
    C(RAT_VEImporto, t::Double)        \
    C(RAT_VLQCapitale, t::Double)      \
    C(RAT_VEQCapitale, t::Double)      \
    C(RAT_DataScadenza, t::Date)       \
    C(RAT_Stato, t::Long)              \
    C(RAT_PInteresse, t::Single)       \
    C(RAT_ID, t::Counter)              \
    C(RAT_Rata, t::Long)

// PAG_ID is numbered by the writer, not by the database.
#define VOR_SCHEMA_ZEL_Pagamenti_(C)  \
    C(PAG_ID, t::Long)                 \
    C(PAG_NumeroRata, t::Long)         \
    C(PAG_DataPagamento, t::Date)      \
    C(PAG_VLImporto, t::Double)        \
    C(PAG_VEImporto, t::Double)        \
    C(PAG_VLSpese, t::Double)          \
    C(PAG_VESpese, t::Double)          \
    C(PAG_PMORA, t::Single)            \
    C(Descrizione, t::Text(64))        \
    C(Attivo, t::Boolean)              \
    C(DataRuriridomento, t::Date)

// Pastes the digit i onto six column names: with 3 it gives ZEL_DataInizioM3, ZEL_DataFineM3,
// ZEL_GiorniM3, ZEL_PInteresseM3, VOE_VDebitoM3 and ZEL_VInteresseM3. The fifth has the prefix
// VOE_, so building names from ZEL_ alone would miss it. The list below uses it for 0 to 9, which
// makes 60 columns, and 75 with the 14 fixed ones and the id.
#define VOR_SCHEMA_ZEL_LATE_(C, i)                                             \
    C(ZEL_DataInizioM##i, t::Date) C(ZEL_DataFineM##i, t::Date)                 \
    C(ZEL_GiorniM##i, t::Long) C(ZEL_PInteresseM##i, t::Double)                 \
    C(VOE_VDebitoM##i, t::Double) C(ZEL_VInteresseM##i, t::Double)

// ZEL_Elaborazione and ZEL_Ricalcolo: 14 fixed columns, ten late-interest periods, the id.
#define VOR_SCHEMA_ZEL_Elaborazione_(C)                                                      \
    C(ZEL_DataValuta, t::Date)                                                                \
    C(ZEL_VImporto, t::Double) C(ZEL_VImportoC, t::Double) C(ZEL_VImportoI, t::Double)        \
    C(ZEL_VImportoM, t::Double) C(ZEL_VImportoV, t::Double) C(ZEL_VSaldi, t::Double)          \
    C(ZEL_Giorni, t::Long)                                                                    \
    C(ZEL_NumeriD, t::Double) C(ZEL_NumeriC, t::Double)                                       \
    C(Descrizione, t::Text(64))                                                               \
    C(ZEL_TipoRiga, t::Long) C(ZEL_NumeroRata, t::Long) C(ZEL_NumeroMore, t::Long)            \
    VOR_SCHEMA_ZEL_LATE_(C, 0) VOR_SCHEMA_ZEL_LATE_(C, 1) VOR_SCHEMA_ZEL_LATE_(C, 2)          \
    VOR_SCHEMA_ZEL_LATE_(C, 3) VOR_SCHEMA_ZEL_LATE_(C, 4) VOR_SCHEMA_ZEL_LATE_(C, 5)          \
    VOR_SCHEMA_ZEL_LATE_(C, 6) VOR_SCHEMA_ZEL_LATE_(C, 7) VOR_SCHEMA_ZEL_LATE_(C, 8)          \
    VOR_SCHEMA_ZEL_LATE_(C, 9)                                                                \
    C(ZEL_ID, t::Counter)

// ---- the generated namespaces --------------------------------------------------------------

namespace schema {

// These lines create names and columns but no `table` yet. A new table needs its list, a line
// here, a descriptor further down (with indexes or plain) and an entry in one of the arrays.
// Without the descriptor the array entry does not compile; without the array entry it all
// compiles, but the table is missing from that database's array.
VOR_SCHEMA_TABLE_(VOR_TabKeys, VOR_SCHEMA_VOR_TabKeys_)
VOR_SCHEMA_TABLE_(VOR_Causali, VOR_SCHEMA_VOR_Causali_)
VOR_SCHEMA_TABLE_(VOR_TipoMovimenti, VOR_SCHEMA_VOR_TipoMovimenti_)
VOR_SCHEMA_TABLE_(VOR_Ritenute, VOR_SCHEMA_VOR_Ritenute_)
VOR_SCHEMA_TABLE_(VOR_Reports, VOR_SCHEMA_VOR_Reports_)
VOR_SCHEMA_TABLE_(VOR_HReports, VOR_SCHEMA_VOR_HReports_)
VOR_SCHEMA_TABLE_(VOR_Allegati, VOR_SCHEMA_VOR_Allegati_)
VOR_SCHEMA_TABLE_(VOR_Patch, VOR_SCHEMA_VOR_Patch_)
VOR_SCHEMA_TABLE_(VOR_InteressiT, VOR_SCHEMA_InteressiT_)
VOR_SCHEMA_TABLE_(ZEL_InteressiT, VOR_SCHEMA_InteressiT_)
VOR_SCHEMA_TABLE_(VOR_Movimenti, VOR_SCHEMA_VOR_Movimenti_)
VOR_SCHEMA_TABLE_(VOR_CBX, VOR_SCHEMA_VOR_CBX_)
VOR_SCHEMA_TABLE_(VOR_Saldi, VOR_SCHEMA_VOR_Saldi_)
VOR_SCHEMA_TABLE_(VOR_Preanalisi, VOR_SCHEMA_VOR_Preanalisi_)
VOR_SCHEMA_TABLE_(VOR_FIDI, VOR_SCHEMA_VOR_FIDI_)
VOR_SCHEMA_TABLE_(VOR_Parametri, VOR_SCHEMA_VOR_Parametri_)
VOR_SCHEMA_TABLE_(VOR_CMS, VOR_SCHEMA_VOR_CMS_)
VOR_SCHEMA_TABLE_(VOR_Accordato, VOR_SCHEMA_VOR_Accordato_)
VOR_SCHEMA_TABLE_(VOR_Capitalizzazione, VOR_SCHEMA_VOR_Capitalizzazione_)
VOR_SCHEMA_TABLE_(VOR_Ricalcolo, VOR_SCHEMA_VOR_Ricalcolo_)
VOR_SCHEMA_TABLE_(VOR_Elaborazione, VOR_SCHEMA_VOR_Elaborazione_)
VOR_SCHEMA_TABLE_(VOR_Riepilogo, VOR_SCHEMA_VOR_Riepilogo_)
VOR_SCHEMA_TABLE_(VOR_AnalisiTEG, VOR_SCHEMA_VOR_AnalisiTEG_)
VOR_SCHEMA_TABLE_(VOR_ElabTrimestrale, VOR_SCHEMA_VOR_ElabTrimestrale_)
VOR_SCHEMA_TABLE_(VOR_CausaliPrint, VOR_SCHEMA_VOR_CausaliPrint_)
// The rows of a movement listing in availability-date order: the layout of VOR_Saldi,
// kept apart so the monthly balance rows are never touched. A temporary table of the
// account connection, never stored in a file (not among accountTables).
VOR_SCHEMA_TABLE_(VOR_SaldiDisponibilita, VOR_SCHEMA_VOR_Saldi_)
VOR_SCHEMA_TABLE_(ZEL_Rate, VOR_SCHEMA_ZEL_Rate_)
VOR_SCHEMA_TABLE_(ZEL_RateRic, VOR_SCHEMA_ZEL_RateRic_)
VOR_SCHEMA_TABLE_(ZEL_Pagamenti, VOR_SCHEMA_ZEL_Pagamenti_)
VOR_SCHEMA_TABLE_(ZEL_Elaborazione, VOR_SCHEMA_ZEL_Elaborazione_)
VOR_SCHEMA_TABLE_(ZEL_Ricalcolo, VOR_SCHEMA_ZEL_Elaborazione_)

// The rate rows: one set of names, two layouts (band rates DOUBLE in the internal
// database, SINGLE in account and mortgage databases).
namespace VOR_InteressiR {
// Written by hand because VOR_SCHEMA_TABLE_ makes one column array per namespace and this table
// needs two.
inline constexpr char name[] = "VOR_InteressiR";
// The names are generated once: expanding the Double list for names as well would define each
// constant a second time.
VOR_SCHEMA_InteressiR_Single_(VOR_SCHEMA_NAME_)
inline constexpr Column columnsInternal[] = {VOR_SCHEMA_InteressiR_Double_(VOR_SCHEMA_DESC_)};
// `columns` is the SINGLE layout, so code that uses the plain names `columns` and `table` gets the
// account form; the internal form has to be asked for by name.
inline constexpr Column columns[] = {VOR_SCHEMA_InteressiR_Single_(VOR_SCHEMA_DESC_)};
// Shared by both layouts. The index serves lookups by TIR_IDTestata and allows repeats, so many
// rate rows can have the same value there.
inline constexpr Index indexes[] = {{TIR_IDTestata, TIR_IDTestata}};
// Carries the same SQL name as `table` below. Choosing the wrong one still addresses the right
// table, but with the band rates described as the other kind, and the compiler cannot tell;
// internalTables takes this one.
inline constexpr Table tableInternal{name, columnsInternal, indexes};
// The descriptor listed in accountTables.
inline constexpr Table table{name, columns, indexes};
}  // namespace VOR_InteressiR

namespace ZEL_InteressiR {
// One layout suffices here, since this table is listed for mortgage databases alone. Its column
// constants repeat those of VOR_InteressiR under another namespace, with equal text.
inline constexpr char name[] = "ZEL_InteressiR";
VOR_SCHEMA_InteressiR_Single_(VOR_SCHEMA_NAME_)
inline constexpr Column columns[] = {VOR_SCHEMA_InteressiR_Single_(VOR_SCHEMA_DESC_)};
// The index has the same name as the one of VOR_InteressiR. SQLite wants index names unique within
// a database; the two tables stand in different arrays, so the names do not meet.
inline constexpr Index indexes[] = {{TIR_IDTestata, TIR_IDTestata}};
// Built from the three constants above it, which must stay declared first.
inline constexpr Table table{name, columns, indexes};
}  // namespace ZEL_InteressiR

// Indexes, and the table descriptors of the tables above.
namespace VOR_Movimenti {
// This reopens the namespace made by VOR_SCHEMA_TABLE_, so the column constant, `name` and
// `columns` are found without a prefix. Movements of one operation type share the indexed value,
// which a plain index allows.
inline constexpr Index indexes[] = {{MvB_TipoOperazione, MvB_TipoOperazione}};
inline constexpr Table table{name, columns, indexes};
}
namespace VOR_CBX {
// Finds the rows belonging to one CBX_IDRiga without reading the whole table; the key CBX_ID does
// not help such a search.
inline constexpr Index indexes[] = {{CBX_IDRiga, CBX_IDRiga}};
inline constexpr Table table{name, columns, indexes};
}
namespace VOR_Ricalcolo {
// Two separate indexes of one column each, not one over both: a search by either id can use its
// own.
inline constexpr Index indexes[] = {{RIC_IDTassiP, RIC_IDTassiP}, {RIC_IDTassiA, RIC_IDTassiA}};
inline constexpr Table table{name, columns, indexes};
}
namespace VOR_CausaliPrint {
// The one index here on a text column; the others are on Long columns.
inline constexpr Index indexes[] = {{CAP_Descrizione, CAP_Descrizione}};
inline constexpr Table table{name, columns, indexes};
}

// For tables without an index of their own. It must follow the table's VOR_SCHEMA_TABLE_ line,
// whose `name` and `columns` it uses. Applying it to a table that has its own block above would
// define `table` twice and fail to compile. It is undefined again after its last use, while the
// list macros stay defined for files that include this header.
#define VOR_SCHEMA_PLAIN_TABLE_(tableName) \
    namespace tableName {                   \
    inline constexpr Table table{name, columns}; \
    }
// VOR_SaldiDisponibilita gets a descriptor here like the others, though it appears in none of the
// arrays below; code that needs it must name it directly.
VOR_SCHEMA_PLAIN_TABLE_(VOR_TabKeys)
VOR_SCHEMA_PLAIN_TABLE_(VOR_Causali)
VOR_SCHEMA_PLAIN_TABLE_(VOR_TipoMovimenti)
VOR_SCHEMA_PLAIN_TABLE_(VOR_Ritenute)
VOR_SCHEMA_PLAIN_TABLE_(VOR_Reports)
VOR_SCHEMA_PLAIN_TABLE_(VOR_HReports)
VOR_SCHEMA_PLAIN_TABLE_(VOR_Allegati)
VOR_SCHEMA_PLAIN_TABLE_(VOR_Patch)
VOR_SCHEMA_PLAIN_TABLE_(VOR_InteressiT)
VOR_SCHEMA_PLAIN_TABLE_(ZEL_InteressiT)
VOR_SCHEMA_PLAIN_TABLE_(VOR_Saldi)
VOR_SCHEMA_PLAIN_TABLE_(VOR_SaldiDisponibilita)
VOR_SCHEMA_PLAIN_TABLE_(VOR_Preanalisi)
VOR_SCHEMA_PLAIN_TABLE_(VOR_FIDI)
VOR_SCHEMA_PLAIN_TABLE_(VOR_Parametri)
VOR_SCHEMA_PLAIN_TABLE_(VOR_CMS)
VOR_SCHEMA_PLAIN_TABLE_(VOR_Accordato)
VOR_SCHEMA_PLAIN_TABLE_(VOR_Capitalizzazione)
VOR_SCHEMA_PLAIN_TABLE_(VOR_Elaborazione)
VOR_SCHEMA_PLAIN_TABLE_(VOR_Riepilogo)
VOR_SCHEMA_PLAIN_TABLE_(VOR_AnalisiTEG)
VOR_SCHEMA_PLAIN_TABLE_(VOR_ElabTrimestrale)
VOR_SCHEMA_PLAIN_TABLE_(ZEL_Rate)
VOR_SCHEMA_PLAIN_TABLE_(ZEL_RateRic)
VOR_SCHEMA_PLAIN_TABLE_(ZEL_Pagamenti)
VOR_SCHEMA_PLAIN_TABLE_(ZEL_Elaborazione)
VOR_SCHEMA_PLAIN_TABLE_(ZEL_Ricalcolo)
#undef VOR_SCHEMA_PLAIN_TABLE_

// ---- the three kinds of database -------------------------------------------------------------

inline constexpr const Table* internalTables[] = {
    &VOR_Causali::table,   &VOR_TipoMovimenti::table,     &VOR_InteressiT::table,
    &VOR_InteressiR::tableInternal, &VOR_Ritenute::table, &VOR_Reports::table,
    &VOR_HReports::table,  &VOR_Allegati::table,          &VOR_Patch::table,
    &VOR_TabKeys::table,
};

// Eighteen tables. VOR_InteressiT and VOR_TabKeys are the same descriptor objects as in
// internalTables, while VOR_InteressiR is the SINGLE layout, not tableInternal. The entries are
// pointers to inline objects, so a descriptor has one address throughout the program.
inline constexpr const Table* accountTables[] = {
    &VOR_Movimenti::table,  &VOR_CBX::table,          &VOR_Saldi::table,
    &VOR_Preanalisi::table, &VOR_InteressiT::table,   &VOR_InteressiR::table,
    &VOR_FIDI::table,       &VOR_Parametri::table,    &VOR_CMS::table,
    &VOR_Accordato::table,  &VOR_Capitalizzazione::table, &VOR_Ricalcolo::table,
    &VOR_TabKeys::table,    &VOR_Elaborazione::table, &VOR_Riepilogo::table,
    &VOR_AnalisiTEG::table, &VOR_ElabTrimestrale::table, &VOR_CausaliPrint::table,
};

// VOR_TabKeys is the one VOR_ table here and stands in all three arrays, so a change to its list
// affects every kind of database. The rate tables are the ZEL_ ones, with column names equal to
// those of their VOR_ counterparts.
inline constexpr const Table* mortgageTables[] = {
    &ZEL_Rate::table,         &ZEL_RateRic::table,      &ZEL_Pagamenti::table,
    &ZEL_InteressiT::table,   &ZEL_InteressiR::table,   &ZEL_Elaborazione::table,
    &ZEL_Ricalcolo::table,    &VOR_TabKeys::table,
};

}  // namespace schema
