#pragma once

// A program folder as the build makes it (internal database and both templates at
// their current structure, made by the schema code) in a temporary folder, with the
// environment pointed at it and the internal database open, and the state the start
// procedure leaves before it shows the launcher: installation key, support objects.
// Leaves a fresh environment and shared state behind.
//
//   fixture::ProgramFolder program;
//   frmVORSplash::Show();

#include "common/fresh_registry.h"
#include "schema/databases.h"
#include "shell/modVORMain.h"
#include "shell/modVORRegistry.h"
#include "support/ambiente.h"
#include "support/chiavi.h"
#include "support/messaggi.h"
#include "support/registro.h"
#include "support/utilita.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <stdexcept>

namespace fixture {

class ProgramFolder {
public:
    ProgramFolder() {
        modVORMain::resetShared();
        support::Ambiente::resetState();
        schema::createProgramDatabases(m_dir.path());
        modVORMain::SharedState& s = modVORMain::shared();
        s.sRegKey = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\") + m_dir.path();
        modVORRegistry::Reg_CreaChiave(s.sRegKey, modVORRegistry::HKEY_CURRENT_USER);
        s.oRegistro = std::make_shared<support::Registro>();
        s.oAmbiente = std::make_shared<support::Ambiente>();
        s.oAmbiente->setPathProgramma(m_dir.path());
        if (s.oAmbiente->DB_ApriInterno() != 0)
            throw std::runtime_error("cannot open the internal database");
        s.oMessaggi = std::make_shared<support::Messaggi>();
        s.oUtilita = std::make_shared<support::Utilita>();
        s.oChiavi = std::make_shared<support::Chiavi>();
    }
    ~ProgramFolder() {
        deleteWindows();
        modVORMain::resetShared();
        support::Ambiente::resetState();
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Deletes every window; parents take their own top-level children with them.
    static void deleteWindows() {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows << w;
        for (const QPointer<QWidget>& w : windows)
            if (w && !w->parentWidget())
                delete w.data();
    }

private:
    FreshRegistry m_registry;
    QTemporaryDir m_dir;
};

}  // namespace fixture
