/*
 * Defines the columns of the day-row work area and copies the run's typed rows into it. Names come
 * from three tables (head, band stems, tail) joined in the order of Day::Field, and the same
 * indexes pick each column's type and the setter that fills it, so the enum, the tables and both
 * loops must change together.
 */
#include "engine/dayrows.h"

namespace engine {

namespace {

// Indexed by Day::Field itself: a name left out still compiles and leaves a null pointer in the
// last slot.
constexpr const char* kHeadNames[Day::FirstBandField] = {
    "XXX_DataValuta",     "XXX_VLTotali",       "XXX_VETotali",     "XXX_VLSaldi",      "XXX_VESaldi",
    "XXX_Giorni",         "XXX_VLNumeriD",      "XXX_VENumeriD",    "XXX_VLNumeriC",    "XXX_VENumeriC",
    "XXX_VLNumeriDFF",    "XXX_VENumeriDFF",    "XXX_PInteresseD",  "XXX_PInteresseC",  "XXX_PInteresseDFF",
    "XXX_VLFido",         "XXX_VEFido",         "XXX_VLInteresseD", "XXX_VEInteresseD", "XXX_VLInteresseC",
    "XXX_VEInteresseC",   "XXX_VLInteresseDFF", "XXX_VEInteresseDFF",
};
// Same order as Day::Stem, whose values Day::band adds to the index; swapped entries would put a
// rate under a limit's name.
constexpr const char* kStemNames[7] = {"XXX_PInteresse", "XXX_VLInteresse", "XXX_VEInteresse", "XXX_VLLimite",
                                       "XXX_VELimite",   "XXX_VLNumeri",    "XXX_VENumeri"};
constexpr const char* kTailNames[Day::FieldCount - Day::XXX_VLNumeriS] = {
    "XXX_VLNumeriS", "XXX_VENumeriS", "XXX_DataOperazione", "XXX_VLTotaliD",
    "XXX_VETotaliD", "XXX_VLTotaliC", "XXX_VETotaliC",
};

std::vector<wa::FieldDef> dayRowFields() {
    std::vector<wa::FieldDef> fields;
    fields.reserve(Day::FieldCount);
    for (int f = 0; f < Day::FieldCount; ++f) {
        wa::FieldType type = wa::FieldType::Double;
        int size = 0;
        if (f == Day::XXX_DataValuta || f == Day::XXX_DataOperazione) {
            type = wa::FieldType::Text;
            // Fits dd/mm/yyyy exactly, and the shorter "TOTALE".
            size = 10;
        } else if (f == Day::XXX_Giorni) {
            type = wa::FieldType::Int64;
        }
        // No field of a day row may be Null: a row the run adds starts at 0, its dates empty.
        fields.push_back({Day::name(f), type, size, /*nullWhenAdded=*/false});
    }
    return fields;
}

}  // namespace

// Fields 0-22 are head, 23-78 bands, 79-85 tail; the index is not checked against either end.
QString Day::name(int field) {
    if (field < FirstBandField) return QString::fromLatin1(kHeadNames[field]);
    if (field >= XXX_VLNumeriS) return QString::fromLatin1(kTailNames[field - XXX_VLNumeriS]);
    return bandName(field - FirstBandField);
}

// Offset 32 gives band index 4 and stem 4, so "XXX_VELimiteD1", the field
// Day::band(Stem::VELimite, 'D', 1) reaches as 23 + 32 = 55.
QString Day::bandName(int offset) {
    const int bandIndex = offset / 7;  // 0-3 credit, 4-7 debit
    return QString::fromLatin1(kStemNames[offset % 7]) + QChar(bandIndex < 4 ? u'C' : u'D') +
           QChar(u'1' + bandIndex % 4);
}

std::shared_ptr<wa::WorkArea> CreaWorkArea() { return std::make_shared<wa::WorkArea>(dayRowFields()); }

QString dayText(vb::Date d) { return vb::Format(d, u"dd/mm/yyyy"); }

void writeDayRows(const std::vector<DayRow>& rows, wa::WorkArea& area) {
    const QString totale = QStringLiteral("TOTALE");
    for (const DayRow& row : rows) {
        area.addNew();
        for (int f = 0; f < Day::FieldCount; ++f) {
            if (f == Day::XXX_DataValuta) {
                area.setText(f, row.isTotal ? totale : dayText(row.date));
            } else if (f == Day::XXX_DataOperazione) {
                area.setText(f, row.isTotal ? totale : row.dataOperazione);
            } else if (f == Day::XXX_Giorni) {
                // Taken from the member: a value put in row.v at this index, or at either date's,
                // never reaches the work area.
                area.setInt(f, row.giorni);
            } else {
                area.setDouble(f, row.v[f]);
            }
        }
    }
    area.moveFirst();
}

}  // namespace engine
