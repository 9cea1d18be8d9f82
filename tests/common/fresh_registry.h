#pragma once

// Points the settings store at an empty folder for the life of the object, so a
// test sees neither the user's settings nor another test's.

#include <QByteArray>
#include <QTemporaryDir>

#include <QtGlobal>

namespace fixture {

class FreshRegistry {
public:
    FreshRegistry() : m_previous(qgetenv("VOR_REGISTRY_DIR")) {
        qputenv("VOR_REGISTRY_DIR", m_dir.path().toUtf8());
    }
    ~FreshRegistry() { qputenv("VOR_REGISTRY_DIR", m_previous); }
    FreshRegistry(const FreshRegistry&) = delete;
    FreshRegistry& operator=(const FreshRegistry&) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
};

}  // namespace fixture
