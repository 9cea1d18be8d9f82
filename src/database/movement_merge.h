#pragma once

// The merge of the movements of several account databases into one, without the
// window: every movement of each source appended to the destination under a new
// identifier, the first breakdown row of a complex movement with it.
//
// The run is one transaction: the emptying of the destination, each source in a
// savepoint of its own (a source that fails leaves nothing of itself and the others go
// on), and the monthly rows of every month that changed, rebuilt before the commit. A
// run that cannot be committed leaves the destination as it was.
//
// Every value the run reads goes through the one reader (schema::Movimento_Controlla):
// a source with a movement it cannot read fails naming it; a booking date of the
// destination no selection places, or a movement of a rebuilt month that cannot be
// read, fails the run. A Null value date is copied as it is.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace db {
class Connection;
}
namespace engine {
struct ProgressSink;
}
namespace vb {
class Error;
}

namespace database {

// Per source: 0 not merged, 1 failed, 2 merged.
enum MergeStatus : int { NotMerged = 0, MergeFailed = 1, Merged = 2 };

struct MergeResult {
    std::vector<int> status;  // one per source, in order
    QString failure;          // why the run as a whole was undone; empty when committed
};

// Called for each source that fails (its cause shown by the caller).
using SourceFailed = std::function<void(const QString& source, const vb::Error& why)>;

// Sources are full paths, read on read-only connections of their own; one that is the
// destination's file is not merged into itself (status 0). progress gets, per source,
// the movements copied (progress) and the sources done (overall).
MergeResult mergeMovements(db::Connection& destination, const QStringList& sources, bool emptyFirst,
                           engine::ProgressSink& progress, const SourceFailed& failed);

// The whole merge on a destination file: refused (nothing written, `refusal` says why)
// when the file may not be changed; else backed up to "<file>.BAK" beside it
// (replacing the previous copy) and merged. A destination that cannot be backed up is
// not touched: every source then fails and `failure` says why.
struct MergeFileResult : MergeResult {
    QString refusal;
};
MergeFileResult mergeFile(const QString& destination, const QStringList& sources, bool emptyFirst,
                          engine::ProgressSink& progress, const SourceFailed& failed);

}  // namespace database
