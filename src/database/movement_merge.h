#pragma once

// The merge of the movements of several account databases into one, without the
// window: every movement of each source appended to the destination under a new
// identifier, the first breakdown row of a complex movement with it.
//
// One transaction spans the merge, the emptying of the destination included, so that a
// kill or a crash at any instant leaves the destination as it was or as merged. Each
// source is added in a savepoint of its own, with the monthly rows of the months it
// booked: a source that fails leaves nothing of itself and the others go on. A failure
// of the destination's own undoes the whole merge.
//
// Every value the run reads goes through the one reader (schema::Movimento_Controlla):
// a source with a movement it cannot read fails naming it; a booking date of the
// destination no selection places, or a movement of a rebuilt month that cannot be
// read, fails the run. A Null value date is copied as it is.

#include "schema/movement_record.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace db {
class Connection;
class Transaction;
}
namespace engine {
struct ProgressSink;
}
namespace vb {
class Error;
}

namespace database {

struct MergeStatements;

// Per source: 0 not merged, 1 failed, 2 merged.
enum MergeStatus : int { NotMerged = 0, MergeFailed = 1, Merged = 2 };

// Called for each source that fails (its cause shown by the caller).
using SourceFailed = std::function<void(const QString& source, const vb::Error& why)>;

// One merge into the destination, a source at a time, as the merge window runs it:
// start, add for each source, finish. Every step raises vb::Error for a failure of the
// destination's own (a movement of its own that cannot be read, its monthly rows, a
// write or the commit that cannot be stored); the whole merge is then undone. A merge
// left without finish() is undone too.
class MovementMerge {
public:
    // progress gets the movements copied of the current source (progress).
    MovementMerge(db::Connection& destination, engine::ProgressSink& progress);
    ~MovementMerge();
    MovementMerge(const MovementMerge&) = delete;
    MovementMerge& operator=(const MovementMerge&) = delete;
    // Opens the merge's transaction. With emptyFirst every movement and breakdown of the
    // destination is deleted (its months rebuilt); otherwise the destination's booking
    // dates are checked.
    void start(bool emptyFirst);
    // Appends every movement of the source (a full path, read on a read-only connection
    // of its own): Merged, or MergeFailed after `failed`; the destination's own file
    // is not merged into itself (NotMerged).
    MergeStatus add(const QString& source, const SourceFailed& failed);
    // Stores the merge.
    void finish();
    // What each add gave, in order, as the file holds it: once the merge is undone no
    // source says Merged (NotMerged instead), its movements not being in the file.
    const std::vector<MergeStatus>& statuses() const { return m_statuses; }

private:
    MergeStatus addSource(const QString& source, const SourceFailed& failed);
    void undone();
    db::Connection& m_destination;
    engine::ProgressSink& m_progress;
    std::unique_ptr<db::Transaction> m_merge;
    std::vector<MergeStatus> m_statuses;
    bool m_emptied = false;
    // The movements of each month met so far, as its rebuild sums them, and the months
    // the copies booked in, rebuilt once at the end.
    std::map<std::pair<int, int>, std::vector<schema::VoceSaldo>> m_months;
    std::set<std::pair<int, int>> m_touched;
    long long m_cacheBefore;  // the connection's page cache, given back at the end
    std::unique_ptr<MergeStatements> m_statements;  // the copies' inserts, prepared once
};

struct MergeResult {
    std::vector<int> status;  // one per source, in order
    QString failure;          // why the run stopped early; empty when it went through
};

// The whole merge over a list of sources: start, each source in turn (overall progress
// by source), finish. A failure of the destination stops and undoes it: `failure` says
// why, and no source says Merged.
MergeResult mergeMovements(db::Connection& destination, const QStringList& sources, bool emptyFirst,
                           engine::ProgressSink& progress, const SourceFailed& failed);

}  // namespace database
