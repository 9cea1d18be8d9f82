#include "shell/report_titles.h"

#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"

#include <algorithm>
#include <array>
#include <vector>
#include <exception>

namespace modVORMain {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Disponibile = QStringLiteral("Disponibile");

struct Group {
    const char* key;
    int first;  // position of slot 01
    int slotCount;
};

constexpr std::array<Group, 4> kGroups{{
    {schema::key::BATABMOVI, 0, 4},
    {schema::key::BATABTEG, 4, 18},
    {schema::key::BATABTEGT, 22, 4},
    {schema::key::BATABRICAL, 26, 4},
}};

constexpr std::array<const char*, TitlePositions> kStandardTitles{
    // BATABMOVI
    "Lista Movimenti per Data", "Lista Movimenti per Causale", "Lista Competenze Trimestrali", "",
    // BATABTEG
    "Riproduzione E/C Banca", "Movimenti C/C", "Numeri Banca", "Riepilogo Competenze E/C",
    "Competenze Rapporti Collegati", "Tassi Medi Indicati in C/C", "Tassi Medi G.U. e Tasso Soglia Usura",
    "Calcolo del TEG", "Dettaglio Interessi Anatocistici", "Numeri Data Contabile", "Movimenti Esclusi",
    "Scomposizione degli Interessi a Debito", "", "", "", "", "", "",
    // BATABTEGT
    "Dati Trimestrali", "Dati Progressivi", "", "",
    // BATABRICAL
    "Riepilogo Interessi", "Lista Interessi Capitalizzati", "Lista Completa Saldi ed Interessi",
    "Riassunto Scalare con Dettaglio Interessi",
};

QString slotKey(const Group& g, int slot) {
    return QString::fromLatin1(g.key) + QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
}

void showLoadError(long number, const QString& description) {
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                    QStringLiteral("Attenzione !!") + CrLf + QStringLiteral("Errore ") + QString::number(number)
                        + QLatin1Char(' ') + description + CrLf + QStringLiteral("Caricamento Titoli Tabulati"));
}

// The load proper; errors escape to the caller's trap.
void load(db::Connection& conto, SharedState& s) {
    using namespace modVORComune;
    const QString tabSet = QString::fromLatin1(schema::key::BATABSET);

    for (int p = 0; p < TitlePositions; ++p)
        s.aTitoliStandard[p] = QString::fromUtf8(kStandardTitles[p]);
    int counter = 1;
    for (int p = 0; p < TitlePositions; ++p) {
        if (s.aTitoliStandard[p].trimmed().isEmpty()) {
            s.aAllegatiStandard[p].clear();
        } else {
            s.aAllegatiStandard[p] = QString::number(counter);
            ++counter;
        }
    }
    s.nTitoli = 0;

    // Everything is read first: a database whose titles are complete is not written
    // at all, so opening an account only to look at it leaves its file as it was. The reset request stays as it is until every slot has been rewritten, so a
    // load that stops half way leaves it for the next one.
    const vb::Variant request = Chiave_Leggi(conto, tabSet, KeyBoolean);
    const bool resetRequested = request.type() == vb::Variant::Type::Bool && request.toBool();

    std::vector<int> rewrite;  // positions brought back to their standard title
    for (const Group& g : kGroups) {
        for (int slot = 1; slot <= g.slotCount; ++slot) {
            const int position = g.first + slot - 1;
            const QString key = slotKey(g, slot);
            // A missing key reads as an empty text whatever the kind.
            const bool missing = Chiave_Leggi(conto, key, KeyBoolean).type() != vb::Variant::Type::Bool;

            QString title;
            vb::Variant number;
            if (missing || resetRequested) {
                rewrite.push_back(position);
                title = s.aTitoliStandard[position];
                number = position + 1;
            } else {
                title = Chiave_Leggi(conto, key, KeyText).toString();
                number = Chiave_Leggi(conto, key, KeyNumber);
            }

            const int k = s.nTitoli;
            s.aTitoli[k] = title.trimmed();
            const QString numberText = number.toString();
            // An entry without a number shows none, not the previous database's.
            s.aAllegati[k] = vb::Val(numberText) > 0 ? numberText : QString();
            s.aGruppi[k] = QString::fromLatin1(g.key);
            ++s.nTitoli;
        }
    }

    const QString standardMode = QStringLiteral("STANDARD");
    const bool modeMissing = Chiave_Leggi(conto, tabSet, KeyText).toString() != standardMode;
    if (rewrite.empty() && !modeMissing && !resetRequested)
        return;

    // One transaction, stopped by the first failed write: the caller shows one box, and
    // no load leaves the titles half standard, half the user's.
    db::Transaction tx(conto);
    for (const int position : rewrite) {
        const Group& g = *std::find_if(kGroups.begin(), kGroups.end(), [&](const Group& c) {
            return position >= c.first && position < c.first + c.slotCount;
        });
        const QString key = slotKey(g, position - g.first + 1);
        const QString standard = s.aTitoliStandard[position];
        const QString stored = standard.trimmed().isEmpty() ? Disponibile : standard;
        writeKey(conto, key, stored, KeyText, stored);
        writeKey(conto, key, position + 1, KeyNumber, QString());
        writeKey(conto, key, 1, KeyBoolean, QString());
    }
    if (modeMissing)
        writeKey(conto, tabSet, standardMode, KeyText, QStringLiteral("Impostazione Modalità Allegati"));
    // Once applied, the request is spent: titles personalised afterwards must survive
    // the next open.
    if (resetRequested)
        writeKey(conto, tabSet, false, KeyBoolean, QString());
    tx.commit();
}

}  // namespace

QString standardTitle(int position) {
    if (position < 0 || position >= TitlePositions)
        return {};
    return QString::fromUtf8(kStandardTitles[static_cast<std::size_t>(position)]);
}

void Titoli_Carica(db::Connection& conto, SharedState& state) {
    try {
        load(conto, state);
    } catch (const vb::Error& e) {
        showLoadError(e.number(), e.description());
    } catch (const std::exception& e) {
        showLoadError(vb::ErrorCode::InvalidArgument, QString::fromLocal8Bit(e.what()));
    }
}

void Titoli_Carica() {
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    if (!conto) {
        showLoadError(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
        return;
    }
    Titoli_Carica(*conto, shared());
}

QString Titolo_Conto(const QString& title) {
    const QString marker = QStringLiteral("*CONTO*");
    QString result = title.trimmed();
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        const qsizetype i = title.indexOf(marker);  // exact case
        if (!conto || i < 0)
            return result;
        const QString numero =
            modVORComune::Chiave_Leggi(*conto, QString::fromLatin1(schema::key::BADSI12), modVORComune::KeyText)
                .toString()
                .trimmed();
        result = title.left(i).trimmed() + QLatin1Char(' ') + numero;
        // One character after the marker is only its separator.
        if (title.size() - i - marker.size() > 1)
            result += QLatin1Char(' ') + title.mid(i + marker.size() + 1).trimmed();
    } catch (...) {
        // Never an error box here: the title built so far is shown.
    }
    return result;
}

}  // namespace modVORMain
