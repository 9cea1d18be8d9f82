#pragma once

// The copy of an account database that carries the recalculated CMS. The copy and its
// write-back are made in a private file beside the target, which takes the target's
// name (replacing an earlier copy) only complete: a failure or a kill at any point
// leaves the source untouched and the target either absent, the earlier copy, or the
// complete new one.

#include "overdraft/cms_recalc.h"
#include "platform/error.h"

#include <QString>

namespace overdraft {

// The copy's file name: "_RICMS" before the extension.
QString CMS_NomeCopia(const QString& nome);
// Whether the database named (without extension) is such a copy: exact case.
bool CMS_ECopia(const QString& nome);

// A failure writing the new CMS into the copy (the copy itself was made).
struct MemorizzazioneFallita : vb::Error {
    explicit MemorizzazioneFallita(const vb::Error& e) : vb::Error(e) {}
};

// Copies source into target and writes the rows' new CMS into it. Raises vb::Error,
// MemorizzazioneFallita when the write-back failed.
Memorizzazione CMS_Copia(const QString& source, const QString& target, const wa::WorkArea& w,
                         engine::ProgressSink& progress = engine::noProgress());

}  // namespace overdraft
