#pragma once

// An empty mortgage database made from the schema, as the template is, in a temporary
// folder; tests add the rows they need through `conn`.

#include "platform/db.h"
#include "schema/databases.h"

#include <QTemporaryDir>

namespace fixture {

struct MortgageFile {
    QTemporaryDir dir;
    QString path;
    db::ConnectionPtr conn;
    explicit MortgageFile(const QString& name = QStringLiteral("ZEL_TEST.MDB")) : path(dir.filePath(name)) {
        schema::createDatabase(path, schema::DatabaseKind::Mortgage);
        conn = db::Connection::open(path);
    }
};

}  // namespace fixture
