/*
 * Copies an account database and runs CMS_Memorizza on the copy's own connection from within the
 * file creation.
 */
#include "overdraft_ui/cms_copy.h"

#include "platform/error.h"
#include "shell/account_database.h"

namespace overdraft {

namespace {
const QString kSuffisso = QStringLiteral("_RICMS");
}

// Appends at the very end, so the name must come without its extension: "conto" gives
// "conto_RICMS".
QString CMS_NomeCopia(const QString& nome) { return nome + kSuffisso; }

bool CMS_ECopia(const QString& nome) { return nome.trimmed().endsWith(kSuffisso, Qt::CaseSensitive); }

Memorizzazione CMS_Copia(const QString& source, const QString& target, const wa::WorkArea& w,
                         engine::ProgressSink& progress) {
    // Filled from inside the callback, because createAccountFile returns only the creation's
    // outcome.
    Memorizzazione m;
    const shell::Creation c = shell::createAccountFile(
        source, target,
        [&](db::Connection& copia) {
            try {
                m = CMS_Memorizza(copia, w, progress);
            } catch (const vb::Error& e) {
                // The separate type lets a caller tell a failed write-back from a failed copy.
                throw MemorizzazioneFallita(e);
            }
            return true;
        },
        /*replace*/ true);
    // Without this throw, an m never filled would read as every quarter placed.
    if (c != shell::Creation::Created)  // another copy of the program is making it now
        throw vb::Error(70, QStringLiteral("Permesso negato: ") + target);
    return m;
}

}  // namespace overdraft
